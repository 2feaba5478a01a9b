// The program: start-up, the directory loop and the end, on a machine set up by a front end.
#pragma once

#include <string>

#include "console/console.h"

namespace pelmix {

// What a front end asks of a run beside the DOS command line.
struct RunSettings {
  bool mouseOnly = false;  // the menu and the note window read no keys
};

// How a run that ended normally left.
struct RunOutcome {
  std::string chosenHostPath;       // the chosen batch file's, from the root; empty: no choice
  bool outputBatchWritten = false;  // jw_pro.bat now holds the chosen batch file
};

// Runs the launcher with the command line args (without the program name); returns the exit
// code of a normal end, and fills outcome when given. Abnormal ends leave through ExitProgram
// (text/exit.h), a start directory that PrepareStartDirectory rejects first of all, with
// kCommandLineExit. A front end that opens a screen prepares the start directory itself before it
// does.
int RunPelmix(Machine& machine, int argCount, const char* const* args,
              const RunSettings& settings = {}, RunOutcome* outcome = nullptr);

}  // namespace pelmix
