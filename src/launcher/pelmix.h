// The program: the launcher's start-up, the directory loop and the end, on a machine whose
// console a front end's program has started (frontends/common/program.h).
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "console/run.h"

namespace pelmix {

// Runs the launcher with its command line args (after the program's name and the front end's
// own options), made ready by PrepareStartDirectory (launcher/start_directory.h); returns the
// exit code of a normal end, and fills outcome when given. Abnormal ends leave through
// ExitProgram (text/exit.h).
int RunPelmix(Machine& machine, const std::vector<std::string>& args,
              const RunSettings& settings = {}, RunOutcome* outcome = nullptr);

}  // namespace pelmix
