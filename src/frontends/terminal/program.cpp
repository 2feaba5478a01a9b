#include "frontends/terminal/program.h"

#include <cstdlib>
#include <string>

#include "frontends/common/front_end_options.h"
#include "frontends/terminal/terminal_type.h"

namespace pelmix {

std::optional<int> TerminalProgram::Open(Machine& machine) {
  // Before anything is written to the terminal, which would show it as garbage.
  std::optional<std::string> trouble =
      TerminalTypeTrouble(std::getenv("TERM"), TerminfoDirectories());
  if (!trouble) trouble = LocaleTrouble();
  std::string error;
  if (!trouble && !frontEnd_.Start(error)) trouble = error;
  if (trouble) {
    PrintMessage(Name(), *trouble);
    return 1;
  }
  machine.frontEnd = &frontEnd_;
  return std::nullopt;
}

void TerminalProgram::Close(Machine&) { frontEnd_.Stop(); }

}  // namespace pelmix
