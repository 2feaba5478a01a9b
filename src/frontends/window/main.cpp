// pelmix-window: the launcher in a window that shows the PC-9801's screen.
#include <errno.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "frontends/common/program.h"
#include "frontends/common/usage.h"
#include "frontends/host/host.h"
#include "frontends/window/window_frontend.h"
#include "launcher/command_line.h"
#include "launcher/pelmix.h"
#include "launcher/start_directory.h"

namespace {

using namespace pelmix;

// Runs start with standard error caught: the display libraries write their own lines there
// (Xlib's "Authorization required", Wayland's XDG_RUNTIME_DIR), which say too little or the
// wrong thing. Returns what they wrote.
template <typename Start>
std::string Quietly(Start start) {
  // Text already buffered must reach the real standard error before the descriptor is swapped.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  std::FILE* caught = std::tmpfile();
  // Without a place to catch the output, start still runs, its lines go where they always went,
  // and the caller gets no noise.
  if (saved < 0 || caught == nullptr) {
    if (saved >= 0) close(saved);
    if (caught != nullptr) std::fclose(caught);
    start();
    return "";
  }
  dup2(fileno(caught), STDERR_FILENO);
  start();
  // Flushed before the descriptor is put back, so that lines still buffered land in the temporary
  // file and not on the terminal.
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string noise;
  std::rewind(caught);
  char buffer[512];
  // The size is tested before each append, so the result can pass 4096 by part of one buffer: at
  // most 4095 + 511 bytes.
  while (std::fgets(buffer, sizeof buffer, caught) != nullptr && noise.size() < 4096) {
    noise += buffer;
  }
  std::fclose(caught);
  return noise;
}

// Why the X display could not be opened: what the server said, or whether one runs there.
std::string WhyNoDisplay(const std::string& display, const std::string& noise,
                         const std::string& fallback) {
  // The missing first letter lets both "Authorization" and "authorization" match. The whole line
  // around the match is quoted; if no newline ends it, the count stays huge and substr stops at
  // the end of the text.
  const std::size_t refused = noise.find("uthorization");
  if (refused != std::string::npos) {
    const std::size_t start = noise.rfind('\n', refused);
    const std::size_t begin = start == std::string::npos ? 0 : start + 1;
    return "the X server refused the connection (" +
           noise.substr(begin, noise.find('\n', refused) - begin) + ")";
  }
  // ":N" and ":N.S" are the local server's socket.
  if (display.size() > 1 && display[0] == ':') {
    // For ":1.0" the dot is at 2, so one character, "1", is taken. For ":10" find gives npos, and
    // the oversized count takes the rest, "10".
    const std::string number = display.substr(1, display.find('.') - 1);
    const std::string socketPath = "/tmp/.X11-unix/X" + number;
    struct stat st;
    if (stat(socketPath.c_str(), &st) != 0) return "no X server runs there (no " + socketPath + ")";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which the copy includes.
    if (socketPath.size() < sizeof address.sun_path) {
      std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd >= 0) {
        const bool connected =
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // Saved first, because close may change errno.
        const int err = errno;
        close(fd);
        // A connection that succeeds shows that a server listens there, so the cause lies
        // elsewhere and the fallback is given.
        if (!connected) return socketPath + ": " + std::strerror(err);
      }
    }
  }
  return fallback;
}

// TakeOptions has to run before SetUpHost and Open, which use the file name and scale it stores.
// In all three an empty result means go on, and a number is the exit code.
class WindowProgram final : public ProgramFrontEnd {
 public:
  std::string_view Name() const override { return "pelmix-window"; }
  std::span<const FrontEndOption> Options() const override { return kOptions; }
  std::string Help() const override {
    return std::string(kWindowSynopsis) + std::string(kLauncherArguments) +
           std::string(kFrontEndOptions) + std::string(kScaleOption) + std::string(kHostOption);
  }

  std::optional<int> TakeOptions(FrontEndArguments& arguments) override {
    if (const std::string* value = arguments.Find("scale")) {
      const char* end = value->data() + value->size();
      auto [p, ec] = std::from_chars(value->data(), end, scale_);
      // "2x" parses as 2 but stops before the end, and so is refused. So is "0", although scale_
      // holds 0 when the option is absent.
      if (ec != std::errc() || p != end || scale_ < 1 || scale_ > 16) {
        PrintMessage(Name(), "--scale wants a whole number from 1 to 16, not '" + *value +
                                 "' (see pelmix-window --help)");
        return kCommandLineExit;
      }
    }
    if (const std::string* file = arguments.Find("host")) hostFile_ = *file;
    return std::nullopt;
  }

  std::optional<int> SetUpHost(Machine& machine) override {
    if (!hostFile_) return std::nullopt;
    script::Script host;
    std::string error;
    // The file is read completely before any command is applied, so one that fails to read leaves
    // the machine untouched.
    if (!script::ReadHostFile(*hostFile_, host, error)) {
      PrintMessage(Name(), error);
      return kCommandLineExit;
    }
    for (const script::Command& c : host.commands) script::ApplySetUp(machine, c);
    return std::nullopt;
  }

  std::optional<int> Open(Machine& machine) override {
    bool started = false;
    std::string error;
    // Only Start runs with standard error caught; the messages below go to the real one.
    const std::string noise = Quietly([&] { started = frontEnd_.Start(scale_, error); });
    if (!started) {
      const char* display = std::getenv("DISPLAY");
      if (display != nullptr && *display != '\0') {
        PrintMessage(Name(),
                     "cannot open a window on the display " + std::string(display) + ": " +
                         WhyNoDisplay(display, noise,
                                      error.starts_with("no display") ? "no X server answered there"
                                                                      : error));
      } else {
        PrintMessage(Name(), "cannot open a window: " + error);
      }
      return 1;
    }
    // Set only after success, so the machine never points to a window that failed to open.
    machine.frontEnd = &frontEnd_;
    machine.keyboard.heldKeysSensed = true;  // the window sends every press and release
    return std::nullopt;
  }

  void Close(Machine&) override { frontEnd_.Stop(); }

 private:
  static constexpr FrontEndOption kOptions[] = {{"scale", true}, {"host", true}};
  // 0 lets Start choose the largest scale that fits.
  int scale_ = 0;
  std::optional<std::string> hostFile_;
  WindowFrontEnd frontEnd_;
};

}  // namespace

int main(int argc, char** argv) {
  // Being static, it is destroyed on a call to exit as well as on return from main, and the
  // destructor of its WindowFrontEnd then calls Stop.
  static WindowProgram program;  // holds the window's state, which is large
  return RunProgram(argc, argv, program, {&PrepareStartDirectory, &IgnoredArguments, &RunPelmix});
}
