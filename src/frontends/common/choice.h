// The options that every front end hands on to the run, and the choice handed to a shell:
// --print writes the chosen batch file's path on standard output and speaks fzf's exit codes.
#pragma once

#include <string>
#include <string_view>

#include "frontends/common/front_end_options.h"

namespace pelmix {

inline constexpr FrontEndOption kMouseOnlyOption{"mouse-only"};
inline constexpr FrontEndOption kPrintOption{"print"};

// The exit codes under --print: 0 for a choice, 1 for none, 130 for STOP, 2 for every error.
inline constexpr int kPrintNoChoiceExit = 1;
inline constexpr int kPrintStopExit = 130;
inline constexpr int kPrintErrorExit = 2;

// Whether --print stands among the front end's options of argv (the arguments after the
// program's name), for an error found before they could be read.
bool PrintGiven(int argc, const char* const* argv);

// An end's exit code as --print gives it: 0 stays, STOP (255) is 130, every other is 2.
int PrintExitCode(int code);

// Makes every end through ExitProgram give PrintExitCode's codes.
void UsePrintExitCodes();

// The normal end under --print: the chosen batch file's host path and a newline on standard
// output and 0, or 1 without a choice; 2, with a line on standard error, when standard output
// cannot take it.
int PrintChoice(std::string_view program, const std::string& chosenHostPath);

}  // namespace pelmix
