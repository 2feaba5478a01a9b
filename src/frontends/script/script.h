// The headless front end: input events from a script, screen dumps out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "frontends/common/program.h"
#include "frontends/host/host.h"
#include "frontends/picture/picture.h"

namespace pelmix::script {

// Exit codes of pelmix-script itself (the program's own codes pass through).
inline constexpr int kExitScriptExhausted = kInputExhaustedExit;  // 90
inline constexpr int kExitScriptError = 91;  // usage, unreadable or malformed script, dump failed

// The dumps: the screen's cells as UTF-8 lines with the attribute layers, and the planes
// described against a reference.
std::string ScreenDump(const Machine& m, int line, bool withAttributes);
std::string PlanesDump(const Machine& m, int line,
                       const std::array<std::array<std::uint8_t, kPlaneBytes>, 3>& reference);

// pelmix-script [OPTIONS] SCRIPT ARGS...: runs system (the launcher or a stand-in) with ARGS on a
// machine fed by SCRIPT ("-" reads standard input), over the host's set-up of --host, through
// the programs' one start-up (frontends/common/program.h). Returns the exit code; may also end
// the process through ExitProgram.
int RunScriptProgram(int argc, const char* const* argv, SystemEntry system);

}  // namespace pelmix::script
