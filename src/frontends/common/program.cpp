#include "frontends/common/program.h"

#include <cstdio>
#include <memory>

#include "frontends/common/choice.h"
#include "text/exit.h"
#include "version.h"

namespace pelmix {
namespace {

// The program that runs, for the exit hook, which takes no arguments.
struct Running {
  ProgramFrontEnd* frontEnd = nullptr;
  Machine* machine = nullptr;
  std::string ignored;
};
Running g_running;

void GiveBack() {
  if (g_running.frontEnd == nullptr) return;
  ProgramFrontEnd& frontEnd = *g_running.frontEnd;
  g_running.frontEnd = nullptr;
  frontEnd.Close(*g_running.machine);
  if (!g_running.ignored.empty()) PrintMessage(frontEnd.Name(), "ignored: " + g_running.ignored);
  g_running = Running{};
}

// The start-up, the run and the end; exceptions are RunProgram's.
int StartAndRun(int argc, const char* const* argv, ProgramFrontEnd& frontEnd, SystemEntry system) {
  const std::string name(frontEnd.Name());
  std::vector<FrontEndOption> known = {{"help"}, {"version"}, kMouseOnlyOption, kPrintOption};
  for (const FrontEndOption& option : frontEnd.Options()) known.push_back(option);
  FrontEndArguments arguments;
  std::string error;
  if (!SplitFrontEndArguments(argc - 1, argv + 1, known, arguments, error)) {
    PrintMessage(name, error + " (see " + name + " --help)");
    return PrintGiven(argc - 1, argv + 1) ? kPrintErrorExit : frontEnd.UsageExit();
  }
  if (arguments.Has("help")) {
    const std::string help = frontEnd.Help();
    std::fwrite(help.data(), 1, help.size(), stdout);
    return 0;
  }
  if (arguments.Has("version")) {
    std::printf("%s %s\n", name.c_str(), kVersion.data());
    return 0;
  }
  // Under --print every error is an error like any other, the front end's own too.
  const bool print = arguments.Has(kPrintOption.name);
  if (print) UsePrintExitCodes();
  const auto refused = [print](int code) { return print ? PrintExitCode(code) : code; };
  if (const std::optional<int> code = frontEnd.TakeOptions(arguments)) return refused(*code);
  std::vector<std::string> args(arguments.rest.begin(), arguments.rest.end());
  // Before the screen opens, so that the message is read where the command was typed.
  if (system.prepare != nullptr && !system.prepare(args, error)) {
    PrintMessage(name, error);
    return refused(kCommandLineExit);
  }
  if (const std::optional<int> code = frontEnd.RunWithoutScreen(args)) return *code;

  auto machine = std::make_unique<Machine>();  // large (the graphics planes): not on the stack
  if (const std::optional<int> code = frontEnd.SetUpHost(*machine)) return refused(*code);
  ConsoleStartup(*machine);
  if (const std::optional<int> code = frontEnd.Open(*machine)) return refused(*code);
  g_running.frontEnd = &frontEnd;
  g_running.machine = machine.get();
  g_running.ignored = system.ignored != nullptr ? system.ignored(args) : "";
  SetExitHook(&GiveBack);
  RunSettings settings;
  settings.mouseOnly = arguments.Has(kMouseOnlyOption.name);
  RunOutcome outcome;
  int code = 0;
  try {
    code = system.run(*machine, args, settings, &outcome);
  } catch (...) {
    // Trapped exits (tests) and exceptions: the machine goes with the unwinding, so the host
    // gets its screen back now and no exit hook is left to reach the machine.
    machine->frontEnd = nullptr;
    GiveBack();
    SetExitHook(nullptr);
    throw;
  }
  machine->frontEnd = nullptr;
  GiveBack();
  SetExitHook(nullptr);
  // After the screen is given back, so that the line goes to a clean standard output.
  return print ? PrintChoice(name, outcome.chosenHostPath) : frontEnd.AfterRun(code, outcome);
}

}  // namespace

int ProgramFrontEnd::UsageExit() const { return kCommandLineExit; }
std::optional<int> ProgramFrontEnd::TakeOptions(FrontEndArguments&) { return std::nullopt; }
std::optional<int> ProgramFrontEnd::RunWithoutScreen(const std::vector<std::string>&) {
  return std::nullopt;
}
std::optional<int> ProgramFrontEnd::SetUpHost(Machine&) { return std::nullopt; }
int ProgramFrontEnd::AfterRun(int code, const RunOutcome&) { return code; }

int RunProgram(int argc, const char* const* argv, ProgramFrontEnd& frontEnd, SystemEntry system) {
  try {
    return StartAndRun(argc, argv, frontEnd, system);
  } catch (const ProgramExit&) {  // only while exits are trapped (tests)
    throw;
  } catch (...) {
    EndByException(frontEnd.Name());
  }
}

}  // namespace pelmix
