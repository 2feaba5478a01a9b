// The one command-line grammar of every front end: arguments that begin with "--" are the front
// end's own options, taken out before the DOS command line is read; "--" alone ends them. An
// option's value follows after "=" or as the next argument ("--scale=3", "--scale 3"). "-h" and
// "-V" are "--help" and "--version".
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelmix {

struct FrontEndOption {
  std::string_view name;  // without the leading "--"
  bool takesValue = false;
};

struct FrontEndArguments {
  struct Given {
    std::string name;
    std::string value;  // "" for an option without a value
  };
  std::vector<Given> options;     // in the order given
  std::vector<const char*> rest;  // every other argument, in order

  // The value of the last option of that name, or nullptr when it was not given.
  const std::string* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
};

// Splits the arguments after the program's name. On failure returns false with a one-line
// reason: "unknown option --x", "option --scale needs a value", "option --help takes no value".
bool SplitFrontEndArguments(int argc, const char* const* argv,
                            std::span<const FrontEndOption> known, FrontEndArguments& out,
                            std::string& error);

// Writes "program: message" as one line to standard error. The message may quote the command
// line, a script or a file name, outside input, so it is written as printable text
// (PrintableUtf8): nothing of it reaches the terminal as a control sequence.
void PrintMessage(std::string_view program, std::string_view message);

// Ends the program for the exception being handled; a front end's main ends in a catch (...)
// that calls it, so that none ends by an uncaught exception (an abort, the terminal left
// raw). The full heap is run-time error 203, as the system's own heap errors are; any other
// exception is "program: internal error: what" and exit code 1. Both go through ExitProgram,
// whose exit hook gives the screen back first.
[[noreturn]] void EndByException(std::string_view program);

}  // namespace pelmix
