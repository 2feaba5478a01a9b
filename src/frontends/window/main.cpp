// pelmix-window: the launcher in a window that shows the PC-9801's screen.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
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

int UsageError(const std::string& what) {
  pelmix::PrintMessage("pelmix-window", what + " (see pelmix-window --help)");
  return pelmix::kCommandLineExit;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pelmix;
  static constexpr FrontEndOption kOptions[] = {
      {"help"}, {"version"}, {"scale", true}, {"host", true}};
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
  if (!frontEnd.Start(scale, error)) {
    PrintMessage("pelmix-window", "cannot open a window: " + error);
    return 1;
  }
  g_frontEnd = &frontEnd;
  g_ignored = IgnoredArguments(static_cast<int>(launch.size()), launch.data());
  SetExitHook(&CloseWindow);
  machine.frontEnd = &frontEnd;
  machine.keyboard.heldKeysSensed = true;  // the window sends every press and release
  const int code = RunPelmix(machine, static_cast<int>(launch.size()), launch.data());
  machine.frontEnd = nullptr;
  frontEnd.Stop();
  NameIgnored();
  return code;
}
