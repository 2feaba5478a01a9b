// The program: start-up, the directory loop and the end, on a machine set up by a front end.
#pragma once

#include "console/console.h"

namespace pelmix {

// Runs the launcher with the command line args (without the program name); returns the exit
// code of a normal end. Abnormal ends leave through ExitProgram (text/exit.h), a start
// directory that PrepareStartDirectory rejects first of all, with kCommandLineExit. A front end
// that opens a screen prepares the start directory itself before it does.
int RunPelmix(Machine& machine, int argCount, const char* const* args);

}  // namespace pelmix
