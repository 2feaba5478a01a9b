#include "text/exit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pelmix {
namespace {
ExitHook g_hook = nullptr;
bool g_trap = false;

const char* ErrorName(int code) {
  switch (code) {
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "file access denied";
    case 6:
      return "invalid file handle";
    case 12:
      return "invalid file access code";
    case 15:
      return "invalid drive number";
    case 16:
      return "cannot remove current directory";
    case 17:
      return "cannot rename across drives";
    case 100:
      return "disk read error";
    case 101:
      return "disk write error";
    case 102:
      return "file not assigned";
    case 103:
      return "file not open";
    case 104:
      return "file not open for input";
    case 105:
      return "file not open for output";
    case 106:
      return "invalid numeric format";
    case 150:
      return "disk is write-protected";
    case 152:
      return "drive not ready";
    case 162:
      return "hardware failure";
    case 203:
      return "heap overflow error";
    default:
      return "I/O error";
  }
}
}  // namespace

void SetExitHook(ExitHook hook) { g_hook = hook; }
void TrapExits(bool on) { g_trap = on; }

void ExitProgram(int code, std::string_view message) {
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

void RunTimeError(int code) {
  ExitProgram(code, "Runtime error " + std::to_string(code) + ": " + ErrorName(code));
}

void HeapError() { RunTimeError(203); }

}  // namespace pelmix
