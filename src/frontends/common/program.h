// The one start-up of every program (pelmix, pelmix-script, pelmix-window): the front end's own
// options and those of every front end (--help, --version, --mouse-only, --print); the
// launcher's command line, converted once and made ready before anything is shown; the host's
// set-up; the console started; the front end opened; the system run; and the front end closed
// again on every end, with a word on what the command line passed over and, under --print, the
// choice on standard output.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/run.h"
#include "frontends/common/front_end_options.h"

namespace pelmix {

// The system that a program runs: the launcher (launcher/pelmix.h and start_directory.h), or a
// test's stand-in.
struct SystemEntry {
  // Makes the command line ready before the front end opens; false with a one-line reason.
  bool (*prepare)(std::vector<std::string>& args, std::string& error) = nullptr;
  // What the command line passes over, named once the host has its screen back; nullptr or ""
  // for nothing.
  std::string (*ignored)(const std::vector<std::string>& args) = nullptr;
  // Runs on the machine, its console started; returns the exit code of a normal end.
  int (*run)(Machine& machine, const std::vector<std::string>& args, const RunSettings& settings,
             RunOutcome* outcome) = nullptr;
};

// What a front end brings to the start-up. A step that cannot go on writes its message and
// returns the program's exit code; std::nullopt goes on.
class ProgramFrontEnd {
 public:
  virtual ~ProgramFrontEnd() = default;

  // The program's name, for its messages and --version.
  virtual std::string_view Name() const = 0;
  // Its own options, beside those of every front end.
  virtual std::span<const FrontEndOption> Options() const { return {}; }
  virtual std::string Help() const = 0;
  // The exit code of a command line it cannot read.
  virtual int UsageExit() const;
  // Its own options, and what it takes off the front of the command line (the script's file),
  // before the start directory is made ready.
  virtual std::optional<int> TakeOptions(FrontEndArguments& arguments);
  // Its last step before a screen opens, the command line ready: a run that needs no screen
  // (pelmix --check) ends here with its exit code.
  virtual std::optional<int> RunWithoutScreen(const std::vector<std::string>& args);
  // The screen as the host left it, set up before the console starts.
  virtual std::optional<int> SetUpHost(Machine& machine);
  // Opens the screen and installs itself as the machine's front end.
  virtual std::optional<int> Open(Machine& machine) = 0;
  // Gives the host its screen back (the terminal, the window; a script's last dumps), at the
  // end of the run and from the exit hook on every other end.
  virtual void Close(Machine& machine) = 0;
  // After a normal end without --print, the screen given back: the program's exit code.
  virtual int AfterRun(int code, const RunOutcome& outcome);
};

// The start-up, the run and the end of a program with the command line argc, argv; returns the
// exit code. The run may also end the process through ExitProgram (text/exit.h); so does an
// exception that would leave it (EndByException), once the host has its screen back.
int RunProgram(int argc, const char* const* argv, ProgramFrontEnd& frontEnd, SystemEntry system);

}  // namespace pelmix
