// pelmix: the launcher in a UTF-8 terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "frontends/common/choice.h"
#include "frontends/common/front_end_options.h"
#include "frontends/common/usage.h"
#include "frontends/terminal/program.h"
#include "launcher/check.h"
#include "launcher/command_line.h"
#include "launcher/pelmix.h"
#include "launcher/start_directory.h"
#include "text/exit.h"
#include "version.h"

namespace {

// What the command line passed over, named once the terminal is given back, on every end.
std::string g_ignored;

void NameIgnored() {
  if (!g_ignored.empty()) pelmix::PrintMessage("pelmix", "ignored: " + g_ignored);
  g_ignored.clear();
}

}  // namespace

int main(int argc, char** argv) try {
  static constexpr pelmix::FrontEndOption kOptions[] = {
      {"help"}, {"version"}, {"check"}, pelmix::kMouseOnlyOption, pelmix::kPrintOption};
  pelmix::FrontEndArguments arguments;
  std::string error;
  if (!pelmix::SplitFrontEndArguments(argc - 1, argv + 1, kOptions, arguments, error)) {
    pelmix::PrintMessage("pelmix", error + " (see pelmix --help)");
    return pelmix::kCommandLineExit;
  }
  if (arguments.Has("help")) {
    std::printf("%s%s%s%s", pelmix::kPelmixSynopsis.data(), pelmix::kLauncherArguments.data(),
                pelmix::kFrontEndOptions.data(), pelmix::kCheckOption.data());
    return 0;
  }
  if (arguments.Has("version")) {
    std::printf("pelmix %s\n", pelmix::kVersion.data());
    return 0;
  }
  const bool print = arguments.Has(pelmix::kPrintOption.name);
  if (print) pelmix::UsePrintExitCodes();
  // Before the terminal is taken over, so that the message stays readable on the screen.
  std::vector<std::string> args(arguments.rest.begin(), arguments.rest.end());
  if (!pelmix::PrepareStartDirectory(args, error)) {
    pelmix::PrintMessage("pelmix", error);
    return pelmix::kCommandLineExit;
  }
  std::vector<const char*> launch;
  for (const std::string& a : args) launch.push_back(a.c_str());
  if (arguments.Has("check")) {
    // No screen: the report goes to standard output.
    const pelmix::CheckResult result =
        pelmix::CheckTree(static_cast<int>(launch.size()), launch.data());
    const std::string report = pelmix::FormatCheck(result);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return pelmix::CheckExitCode(result);
  }
  g_ignored = pelmix::IgnoredArguments(static_cast<int>(launch.size()), launch.data());
  pelmix::RunSettings settings;
  settings.mouseOnly = arguments.Has(pelmix::kMouseOnlyOption.name);
  pelmix::RunOutcome outcome;
  int code = 0;
  if (!pelmix::RunInTerminal(
          NameIgnored,
          [&](pelmix::Machine& machine) {
            return pelmix::RunPelmix(machine, static_cast<int>(launch.size()), launch.data(),
                                     settings, &outcome);
          },
          code, error)) {
    pelmix::PrintMessage("pelmix", error);
    return print ? pelmix::kPrintErrorExit : 1;
  }
  NameIgnored();
  // After the terminal is given back, so that the line goes to a clean standard output.
  return print ? pelmix::PrintChoice("pelmix", outcome.chosenHostPath) : code;
} catch (...) {
  pelmix::EndByException("pelmix");
}
