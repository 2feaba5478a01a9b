// What the terminal's programs (pelmix, pelmix-dos) share once their command lines are read:
// the terminal checked before anything is written to it, taken over, worked and given back.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "text/exit.h"

namespace pelmix {

// Runs run(machine) on a machine shown in this terminal, and gives the terminal back; code is
// run's. At an abnormal end the terminal is given back and afterRestore (when given) runs
// before the last message. False, with a one-line reason and nothing written to the terminal,
// when the terminal cannot show the menu (no terminal, a TERM or locale that cannot show it).
bool RunInTerminal(ExitHook afterRestore, const std::function<int(Machine&)>& run, int& code,
                   std::string& error);

}  // namespace pelmix
