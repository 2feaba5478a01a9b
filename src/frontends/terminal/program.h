// What the terminal's programs (pelmix, pelmix-dos) bring to the one start-up
// (frontends/common/program.h): the terminal checked before anything is written to it, taken
// over, and given back.
#pragma once

#include <optional>

#include "console/console.h"
#include "frontends/common/program.h"
#include "frontends/terminal/terminal_frontend.h"

namespace pelmix {

class TerminalProgram : public ProgramFrontEnd {
 public:
  // Fails, with a line and exit code 1 and nothing written to the terminal, when it cannot show
  // the menu (no terminal, a TERM or locale that cannot show it).
  std::optional<int> Open(Machine& machine) override;
  void Close(Machine& machine) override;

 private:
  TerminalFrontEnd frontEnd_;
};

}  // namespace pelmix
