// pelmix: the launcher in a UTF-8 terminal.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/usage.h"
#include "frontends/terminal/program.h"
#include "launcher/check.h"
#include "launcher/command_line.h"
#include "launcher/pelmix.h"
#include "launcher/start_directory.h"

namespace {

// The launcher's own part of the terminal program: it adds the --check option, while opening and
// closing the screen are inherited from TerminalProgram.
class Pelmix final : public pelmix::TerminalProgram {
 public:
  std::string_view Name() const override { return "pelmix"; }
  std::span<const pelmix::FrontEndOption> Options() const override { return kOptions; }
  std::string Help() const override {
    return std::string(pelmix::kPelmixSynopsis) + std::string(pelmix::kLauncherArguments) +
           std::string(pelmix::kFrontEndOptions) + std::string(pelmix::kCheckOption);
  }

  std::optional<int> TakeOptions(pelmix::FrontEndArguments& arguments) override {
    // Only remembered here; RunWithoutScreen acts on it, so the options must be taken first.
    check_ = arguments.Has("check");
    return std::nullopt;
  }

  // --check: no screen; the report goes to standard output.
  std::optional<int> RunWithoutScreen(const std::vector<std::string>& args) override {
    // No exit code means that there was nothing to do without a screen.
    if (!check_) return std::nullopt;
    const pelmix::CheckResult result = pelmix::CheckTree(args);
    const std::string report = pelmix::FormatCheck(result);
    // Written by length and not as a format, so a percent sign in the report comes out as it
    // stands.
    std::fwrite(report.data(), 1, report.size(), stdout);
    return pelmix::CheckExitCode(result);
  }

 private:
  // The name has no dashes and must match the one that TakeOptions asks for.
  static constexpr pelmix::FrontEndOption kOptions[] = {{"check"}};
  bool check_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  Pelmix program;
  return pelmix::RunProgram(
      argc, argv, program,
      {&pelmix::PrepareStartDirectory, &pelmix::IgnoredArguments, &pelmix::RunPelmix});
}
