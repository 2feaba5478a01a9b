/*
 * Finds --print in the raw arguments, maps exit codes for it, and writes the chosen path,
 * returning the exit code to the caller.
 */
#include "frontends/common/choice.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text/exit.h"

namespace pelmix {

bool PrintGiven(int argc, const char* const* argv) {
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") return false;
    if (arg == "--print") return true;
  }
  return false;
}

int PrintExitCode(int code) {
  if (code == 0) return 0;
  return code == 255 ? kPrintStopExit : kPrintErrorExit;
}

void UsePrintExitCodes() { SetExitCodeMap(&PrintExitCode); }

int PrintChoice(std::string_view program, const std::string& chosenHostPath) {
  if (chosenHostPath.empty()) return kPrintNoChoiceExit;
  // Cleared so that a failure that sets no errno is reported as "write error", not with an older
  // call's reason.
  errno = 0;
  // The flush belongs to the test: buffered output may fail only there.
  const bool written = std::fwrite(chosenHostPath.data(), 1, chosenHostPath.size(), stdout) ==
                           chosenHostPath.size() &&
                       std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
  if (!written) {
    PrintMessage(program, std::string("cannot write the choice: ") +
                              (errno != 0 ? std::strerror(errno) : "write error"));
    return kPrintErrorExit;
  }
  return 0;
}

}  // namespace pelmix
