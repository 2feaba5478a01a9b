// pelmix-dos: the menu of a DOS drive's host directory in the terminal, then the chosen batch
// file run in DOSBox with that directory mounted as C:.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "frontends/common/choice.h"
#include "frontends/common/usage.h"
#include "frontends/dosbox/drive.h"
#include "frontends/terminal/program.h"
#include "launcher/command_line.h"
#include "launcher/pelmix.h"
#include "launcher/start_directory.h"
#include "text/utf8.h"

namespace {

using pelmix::PrintableUtf8;
using pelmix::PrintMessage;

class PelmixDos final : public pelmix::TerminalProgram {
 public:
  std::string_view Name() const override { return "pelmix-dos"; }
  std::span<const pelmix::FrontEndOption> Options() const override { return kOptions; }
  std::string Help() const override {
    return std::string(pelmix::kDosSynopsis) + std::string(pelmix::kLauncherArguments) +
           std::string(pelmix::kDosOptions);
  }

  // The drive directory off the front of the command line, the start directory taken from it,
  // and the drive directory made the current directory.
  std::optional<int> TakeOptions(pelmix::FrontEndArguments& arguments) override {
    if (arguments.Has(pelmix::kPrintOption.name)) {
      return Refuse("--print is no option of pelmix-dos, which runs the choice (see --help)");
    }
    if (const std::string* emulator = arguments.Find("emulator")) emulator_ = *emulator;
    if (emulator_.empty()) return Refuse("--emulator needs a program (see pelmix-dos --help)");
    if (arguments.rest.empty())
      return Refuse("a drive directory is needed (see pelmix-dos --help)");
    const std::string given = arguments.rest[0];
    char resolved[PATH_MAX], caller[PATH_MAX];
    // Without symbolic links: the emulator mounts what the menu lists.
    if (realpath(given.c_str(), resolved) == nullptr) {
      return Refuse(PrintableUtf8(given) + ": " + std::strerror(errno));
    }
    drive_ = resolved;
    if (pelmix::dos::KindOfHostPath(drive_) != pelmix::dos::PathKind::kDirectory) {
      return Refuse(PrintableUtf8(given) + ": not a directory");
    }
    if (const std::string why = pelmix::dosbox::UnmountableReason(drive_); !why.empty()) {
      return Refuse(PrintableUtf8(drive_) + ": the emulator cannot mount a directory whose " +
                    "path holds " + why + "; use another one, or a link to it without one");
    }
    if (getcwd(caller, sizeof caller) == nullptr) {
      return Refuse(std::string("cannot read the current directory: ") + std::strerror(errno));
    }
    arguments.rest.erase(arguments.rest.begin());
    if (!arguments.rest.empty()) {
      const std::string arg = arguments.rest[0];
      const bool hostPath = pelmix::IsHostPathArgument(arg);
      // Any other argument that begins with "/" is a switch.
      if (hostPath || arg.empty() || arg[0] != '/') {
        std::string error;
        if (!pelmix::dosbox::StartOnDrive(arg, hostPath, drive_, caller, start_, error)) {
          return Refuse(error);
        }
        arguments.rest[0] = start_.c_str();
      }
    }
    if (chdir(drive_.c_str()) != 0) {
      return Refuse(PrintableUtf8(given) + ": " + std::strerror(errno));
    }
    return std::nullopt;
  }

  // The start directory ready: it must lie on the drive, ".." and links followed.
  std::optional<int> RunWithoutScreen(const std::vector<std::string>& args) override {
    if (!args.empty() && args[0].find('/') == std::string::npos &&
        !pelmix::dosbox::LiesOnDrive(pelmix::dos::HostPath(args[0]), drive_)) {
      return Refuse(PrintableUtf8(args[0]) + ": not inside the drive directory " +
                    PrintableUtf8(drive_));
    }
    return std::nullopt;
  }

  // The terminal given back: the choice runs in the emulator, which has it to itself.
  int AfterRun(int code, const pelmix::RunOutcome& outcome) override {
    if (outcome.chosenHostPath.empty()) return code;
    // A jw_pro.bat that this run could not write is an earlier run's, or empty: not run.
    if (!outcome.outputBatchWritten) {
      PrintMessage(Name(), "jw_pro.bat could not be written in " + PrintableUtf8(drive_) + " for " +
                               PrintableUtf8(outcome.chosenHostPath) + "; nothing is run");
      return 1;
    }
    std::string error;
    code = pelmix::dosbox::RunEmulator(pelmix::dosbox::EmulatorArguments(emulator_, drive_), error);
    if (!error.empty()) PrintMessage(Name(), error);
    return code;
  }

 private:
  int Refuse(const std::string& why) const {
    PrintMessage(Name(), why);
    return pelmix::kCommandLineExit;
  }

  static constexpr pelmix::FrontEndOption kOptions[] = {{"emulator", true}};
  std::string emulator_{pelmix::dosbox::kDefaultEmulator};
  std::string drive_;
  std::string start_;
};

}  // namespace

int main(int argc, char** argv) {
  PelmixDos program;
  return pelmix::RunProgram(
      argc, argv, program,
      {&pelmix::PrepareStartDirectory, &pelmix::IgnoredArguments, &pelmix::RunPelmix});
}
