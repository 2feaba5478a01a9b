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
#include <string>
#include <vector>

#include "console/console.h"
#include "frontends/common/choice.h"
#include "frontends/common/front_end_options.h"
#include "frontends/common/usage.h"
#include "frontends/host/host.h"
#include "frontends/window/window_frontend.h"
#include "launcher/command_line.h"
#include "launcher/pelmix.h"
#include "launcher/start_directory.h"
#include "text/exit.h"
#include "version.h"

namespace {

pelmix::WindowFrontEnd* g_frontEnd = nullptr;
// What the command line passed over, named once the window is closed, on every end.
std::string g_ignored;

void NameIgnored() {
  if (!g_ignored.empty()) pelmix::PrintMessage("pelmix-window", "ignored: " + g_ignored);
  g_ignored.clear();
}

void CloseWindow() {
  if (g_frontEnd != nullptr) g_frontEnd->Stop();
  NameIgnored();
}

// Runs start with standard error caught: the display libraries write their own lines there
// (Xlib's "Authorization required", Wayland's XDG_RUNTIME_DIR), which say too little or the
// wrong thing. Returns what they wrote.
template <typename Start>
std::string Quietly(Start start) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  std::FILE* caught = std::tmpfile();
  if (saved < 0 || caught == nullptr) {
    if (saved >= 0) close(saved);
    if (caught != nullptr) std::fclose(caught);
    start();
    return "";
  }
  dup2(fileno(caught), STDERR_FILENO);
  start();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string noise;
  std::rewind(caught);
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, caught) != nullptr && noise.size() < 4096) {
    noise += buffer;
  }
  std::fclose(caught);
  return noise;
}

// Why the X display could not be opened: what the server said, or whether one runs there.
std::string WhyNoDisplay(const std::string& display, const std::string& noise,
                         const std::string& fallback) {
  const std::size_t refused = noise.find("uthorization");
  if (refused != std::string::npos) {
    const std::size_t start = noise.rfind('\n', refused);
    const std::size_t begin = start == std::string::npos ? 0 : start + 1;
    return "the X server refused the connection (" +
           noise.substr(begin, noise.find('\n', refused) - begin) + ")";
  }
  // ":N" and ":N.S" are the local server's socket.
  if (display.size() > 1 && display[0] == ':') {
    const std::string number = display.substr(1, display.find('.') - 1);
    const std::string socketPath = "/tmp/.X11-unix/X" + number;
    struct stat st;
    if (stat(socketPath.c_str(), &st) != 0) return "no X server runs there (no " + socketPath + ")";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() < sizeof address.sun_path) {
      std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd >= 0) {
        const bool connected =
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        const int err = errno;
        close(fd);
        if (!connected) return socketPath + ": " + std::strerror(err);
      }
    }
  }
  return fallback;
}

int UsageError(const std::string& what) {
  pelmix::PrintMessage("pelmix-window", what + " (see pelmix-window --help)");
  return pelmix::kCommandLineExit;
}

}  // namespace

int main(int argc, char** argv) try {
  using namespace pelmix;
  static constexpr FrontEndOption kOptions[] = {{"help"},       {"version"},      {"scale", true},
                                                {"host", true}, kMouseOnlyOption, kPrintOption};
  FrontEndArguments arguments;
  std::string error;
  if (!SplitFrontEndArguments(argc - 1, argv + 1, kOptions, arguments, error)) {
    return UsageError(error);
  }
  if (arguments.Has("help")) {
    std::printf("%s%s%s%s%s", kWindowSynopsis.data(), kLauncherArguments.data(),
                kFrontEndOptions.data(), kScaleOption.data(), kHostOption.data());
    return 0;
  }
  if (arguments.Has("version")) {
    std::printf("pelmix-window %s\n", kVersion.data());
    return 0;
  }
  const bool print = arguments.Has(kPrintOption.name);
  if (print) UsePrintExitCodes();
  int scale = 0;
  if (const std::string* value = arguments.Find("scale")) {
    const char* end = value->data() + value->size();
    auto [p, ec] = std::from_chars(value->data(), end, scale);
    if (ec != std::errc() || p != end || scale < 1 || scale > 16) {
      return UsageError("--scale wants a whole number from 1 to 16, not '" + *value + "'");
    }
  }
  // Before the window opens, so that the message is read where the command was typed.
  std::vector<std::string> args(arguments.rest.begin(), arguments.rest.end());
  if (!PrepareStartDirectory(args, error)) {
    PrintMessage("pelmix-window", error);
    return kCommandLineExit;
  }
  std::vector<const char*> launch;
  for (const std::string& a : args) launch.push_back(a.c_str());
  static Machine machine;  // large (the graphics planes): not on the stack
  if (const std::string* file = arguments.Find("host")) {
    script::Script host;
    if (!script::ReadHostFile(*file, host, error)) {
      PrintMessage("pelmix-window", error);
      return kCommandLineExit;
    }
    for (const script::Command& c : host.commands) script::ApplySetUp(machine, c);
  }
  static WindowFrontEnd frontEnd;
  bool started = false;
  const std::string noise = Quietly([&] { started = frontEnd.Start(scale, error); });
  if (!started) {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
      PrintMessage(
          "pelmix-window",
          "cannot open a window on the display " + std::string(display) + ": " +
              WhyNoDisplay(display, noise,
                           error.starts_with("no display") ? "no X server answered there" : error));
    } else {
      PrintMessage("pelmix-window", "cannot open a window: " + error);
    }
    return print ? kPrintErrorExit : 1;
  }
  g_frontEnd = &frontEnd;
  g_ignored = IgnoredArguments(static_cast<int>(launch.size()), launch.data());
  SetExitHook(&CloseWindow);
  machine.frontEnd = &frontEnd;
  machine.keyboard.heldKeysSensed = true;  // the window sends every press and release
  RunSettings settings;
  settings.mouseOnly = arguments.Has(kMouseOnlyOption.name);
  RunOutcome outcome;
  const int code =
      RunPelmix(machine, static_cast<int>(launch.size()), launch.data(), settings, &outcome);
  machine.frontEnd = nullptr;
  frontEnd.Stop();
  NameIgnored();
  return print ? PrintChoice("pelmix-window", outcome.chosenHostPath) : code;
} catch (...) {
  pelmix::EndByException("pelmix-window");
}
