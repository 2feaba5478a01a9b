// What a program asks of the system's run beside its command line, and what a run that ended
// normally hands back: where the system meets the programs that run it, as it meets their
// front ends in FrontEnd (console/machine.h).
#pragma once

#include <string>

namespace pelmix {

struct RunSettings {
  bool mouseOnly = false;  // the menu and the note window read no keys
};

struct RunOutcome {
  std::string chosenHostPath;       // the chosen batch file's, from the root; empty: no choice
  bool outputBatchWritten = false;  // jw_pro.bat now holds the chosen batch file
};

}  // namespace pelmix
