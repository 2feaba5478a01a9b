/*
 * Ends the process with a code and a message through one function, ExitProgram, which RunTimeError
 * and HeapError feed. What happens on the way is set beforehand in four globals. Cleanup and code
 * mapping come first; then either the trap throws, or the exit hook runs, the message is printed
 * and std::exit ends the process. A null pointer or false leaves its step out.
 */
#include "text/exit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "text/utf8.h"

namespace pelmix {
namespace {
ExitHook g_hook = nullptr;
// Unlike g_hook it stays installed, so it runs again at each trapped end and at an end raised
// inside the exit hook.
ExitHook g_cleanup = nullptr;
ExitCodeMap g_codeMap = nullptr;
bool g_trap = false;

const char* ErrorName(DosError code) {
  switch (code) {
    case DosError::kFileNotFound:
      return "file not found";
    case DosError::kPathNotFound:
      return "path not found";
    case DosError::kTooManyOpenFiles:
      return "too many open files";
    case DosError::kFileAccessDenied:
      return "file access denied";
    case DosError::kInvalidFileHandle:
      return "invalid file handle";
    case DosError::kInvalidFileAccessCode:
      return "invalid file access code";
    case DosError::kInvalidDriveNumber:
      return "invalid drive number";
    case DosError::kCannotRemoveCurrentDirectory:
      return "cannot remove current directory";
    case DosError::kCannotRenameAcrossDrives:
      return "cannot rename across drives";
    case DosError::kDiskReadError:
      return "disk read error";
    case DosError::kDiskWriteError:
      return "disk write error";
    case DosError::kFileNotAssigned:
      return "file not assigned";
    case DosError::kFileNotOpen:
      return "file not open";
    case DosError::kFileNotOpenForInput:
      return "file not open for input";
    case DosError::kFileNotOpenForOutput:
      return "file not open for output";
    case DosError::kInvalidNumericFormat:
      return "invalid numeric format";
    case DosError::kDiskWriteProtected:
      return "disk is write-protected";
    case DosError::kDriveNotReady:
      return "drive not ready";
    case DosError::kHardwareFailure:
      return "hardware failure";
    case DosError::kHeapOverflow:
      return "heap overflow error";
    default:
      return "I/O error";
  }
}
}  // namespace

void SetExitHook(ExitHook hook) { g_hook = hook; }
void SetCleanupHook(ExitHook hook) { g_cleanup = hook; }
void SetExitCodeMap(ExitCodeMap map) { g_codeMap = map; }
void TrapExits(bool on) { g_trap = on; }

void ExitProgram(int code, std::string_view message) {
  if (g_cleanup) g_cleanup();
  if (g_codeMap) code = g_codeMap(code);
  // The code is already mapped here, so a test sees what the process would have returned. The
  // message is copied because the view can point into a local string of RunTimeError, which
  // unwinding destroys.
  if (g_trap) throw ProgramExit{code, std::string(message)};
  if (g_hook) {
    ExitHook hook = g_hook;
    g_hook = nullptr;  // a failure inside the hook must not loop
    hook();
  }
  if (!message.empty()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
  }
  std::exit(code);
}

// The message keeps the number from before the map: kFileNotFound with A.TXT reads "Runtime error
// 2: file not found: A.TXT" even if the map turns the exit code into 1.
void RunTimeError(DosError code, std::string_view file) {
  const int n = ExitCode(code);
  std::string message = "Runtime error " + std::to_string(n) + ": " + ErrorName(code);
  if (!file.empty()) message += ": " + PrintableUtf8(file);
  ExitProgram(n, message);
}

void HeapError() { RunTimeError(DosError::kHeapOverflow); }

}  // namespace pelmix
