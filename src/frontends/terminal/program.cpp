#include "frontends/terminal/program.h"

#include <cstdlib>
#include <optional>

#include "frontends/terminal/terminal_frontend.h"
#include "frontends/terminal/terminal_type.h"
#include "frontends/terminal/tty.h"

namespace pelmix {
namespace {

ExitHook g_afterRestore = nullptr;

void GiveBackTerminal() {
  RestoreTerminal();
  if (g_afterRestore != nullptr) g_afterRestore();
}

}  // namespace

bool RunInTerminal(ExitHook afterRestore, const std::function<int(Machine&)>& run, int& code,
                   std::string& error) {
  // Before anything is written to the terminal, which would show it as garbage.
  std::optional<std::string> trouble =
      TerminalTypeTrouble(std::getenv("TERM"), TerminfoDirectories());
  if (!trouble) trouble = LocaleTrouble();
  if (trouble) {
    error = *trouble;
    return false;
  }
  static Machine machine;  // large (the graphics planes): not on the stack
  ConsoleStartup(machine);
  TerminalFrontEnd frontEnd;
  if (!frontEnd.Start(error)) return false;
  g_afterRestore = afterRestore;
  SetExitHook(GiveBackTerminal);
  machine.frontEnd = &frontEnd;
  code = run(machine);
  machine.frontEnd = nullptr;
  frontEnd.Stop();
  SetExitHook(nullptr);
  return true;
}

}  // namespace pelmix
