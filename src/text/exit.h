// The program's abnormal ends: run-time I/O and heap errors, and the STOP key.
#pragma once

#include <string>
#include <string_view>

namespace pelmix {

// Runs before the last message is printed, so that the front end can restore the terminal.
using ExitHook = void (*)();
void SetExitHook(ExitHook hook);

// Raised instead of ending the process while a test has installed TrapExits(true).
struct ProgramExit {
  int code;
  std::string message;
};
void TrapExits(bool on);

// Runs the exit hook, prints message as one line on standard error (nothing when it is empty)
// and ends the process with code.
[[noreturn]] void ExitProgram(int code, std::string_view message);

// The DOS run-time errors: "Runtime error <code>: <name>" and exit code <code>.
[[noreturn]] void RunTimeError(int code);
// The full heap: run-time error 203.
[[noreturn]] void HeapError();

}  // namespace pelmix
