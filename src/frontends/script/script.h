// The headless front end: input events from a script, screen dumps out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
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

// The system that the front end drives: RunPelmix or a stand-in, given the arguments, whether
// --mouse-only was given, and where to leave the chosen batch file's host path.
using SystemEntry = int (*)(Machine&, int, const char* const*, bool mouseOnly,
                            std::string* chosenHostPath);

// pelmix-script [OPTIONS] SCRIPT ARGS...: runs system with ARGS on a machine fed by SCRIPT ("-"
// reads standard input), over the host's set-up of --host. Returns the exit code; may also end
// the process through ExitProgram.
int RunScriptProgram(int argc, const char* const* argv, SystemEntry system);

}  // namespace pelmix::script
