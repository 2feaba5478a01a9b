// The program's abnormal ends: run-time I/O and heap errors, and the STOP key.
#pragma once

#include <string>
#include <string_view>

namespace pelmix {

// Exit code of a command line that cannot be run: a start directory that does not exist or is
// no directory, an unknown option.
inline constexpr int kCommandLineExit = 2;

// Runs before the last message is printed, so that the front end can restore the terminal.
using ExitHook = void (*)();
void SetExitHook(ExitHook hook);

// Runs first at every end through ExitProgram, also while exits are trapped: the file services
// remove the temporary files of rewrites left unfinished.
void SetCleanupHook(ExitHook hook);

// Turns the exit code of every end through ExitProgram into the one a caller expects (nullptr:
// the code as given), so that a front end can speak another program's convention.
using ExitCodeMap = int (*)(int code);
void SetExitCodeMap(ExitCodeMap map);

// Raised instead of ending the process while a test has installed TrapExits(true).
struct ProgramExit {
  int code;
  std::string message;
};
void TrapExits(bool on);

// Runs the exit hook, prints message as one line on standard error (nothing when it is empty)
// and ends the process with code.
[[noreturn]] void ExitProgram(int code, std::string_view message);

// The codes of the run-time errors: the DOS error codes of failing file services, and from 100
// on the run-time library's own. Each is also the exit code of its error.
enum class DosError : int {
  kNone = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kFileAccessDenied = 5,
  kInvalidFileHandle = 6,
  kNotEnoughMemory = 8,
  kInvalidFileAccessCode = 12,
  kInvalidDriveNumber = 15,
  kCannotRemoveCurrentDirectory = 16,
  kCannotRenameAcrossDrives = 17,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
  kInvalidNumericFormat = 106,
  kDiskWriteProtected = 150,
  kDriveNotReady = 152,
  kHardwareFailure = 162,
  kHeapOverflow = 203,
};

constexpr int ExitCode(DosError code) { return static_cast<int>(code); }

// "Runtime error <code>: <name>" and exit code <code>; with a file, "Runtime error <code>:
// <name>: <file>", the file's bytes that are not printable text shown as "?".
[[noreturn]] void RunTimeError(DosError code, std::string_view file = {});
// The full heap: run-time error 203.
[[noreturn]] void HeapError();

}  // namespace pelmix
