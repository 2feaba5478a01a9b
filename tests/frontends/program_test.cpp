#include "frontends/common/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "launcher/start_directory.h"
#include "support/exits.h"
#include "support/front_end.h"
#include "support/temp_dir.h"
#include "version.h"

namespace pelmix {
namespace {

// What the start-up gave the front end and the system, in order.
std::vector<std::string> g_log;

// Puts a space before each argument, so that it can follow a step's name directly: "prepare" and
// {"MENU", "/z"} give "prepare MENU /z", and no arguments leave the name bare.
std::string Joined(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += " " + a;
  return s;
}

// A front end's part that records each step it is given. Its host leaves the cursor below the
// screen, which the console's start-up brings back onto it.
class RecordingProgram final : public ProgramFrontEnd {
 public:
  std::string_view Name() const override { return "pelmix-test"; }
  std::span<const FrontEndOption> Options() const override { return kOptions; }
  std::string Help() const override { return "the help\n"; }
  int UsageExit() const override { return 5; }
  std::optional<int> TakeOptions(FrontEndArguments& arguments) override {
    const std::string* colour = arguments.Find("colour");
    g_log.push_back("options " + (colour != nullptr ? *colour : std::string("-")));
    return std::nullopt;
  }
  std::optional<int> SetUpHost(Machine& machine) override {
    g_log.push_back("host");
    machine.screen.cursorRow = 40;
    return std::nullopt;
  }
  std::optional<int> Open(Machine& machine) override {
    // Logging the row here places the console's start-up between the two steps: 40 from SetUpHost
    // has to have become 25 by now.
    g_log.push_back("open, cursor row " + std::to_string(machine.screen.cursorRow));
    machine.frontEnd = &front_;
    return std::nullopt;
  }
  void Close(Machine& machine) override {
    // A plain "close" in a test's log means that the machine no longer points at front_ when Close
    // is called.
    g_log.push_back(std::string("close") + (machine.frontEnd == nullptr ? "" : " while installed"));
  }

 private:
  static constexpr FrontEndOption kOptions[] = {{"colour", true}};
  testing::ScriptedFrontEnd front_;
};

// Marks the first argument with a backslash, so that "MENU\" in the run's entry proves that the
// system got the prepared arguments. The log entry comes before the refusal, so a refused command
// line still shows that it got here.
bool PrepareByMark(std::vector<std::string>& args, std::string& error) {
  g_log.push_back("prepare" + Joined(args));
  if (!args.empty() && args[0] == "BAD") {
    error = "BAD: refused";
    return false;
  }
  if (!args.empty()) args[0] += "\\";
  return true;
}
// Names the argument to be reported as ignored; an empty string means that there is none.
std::string IgnoreSecond(const std::vector<std::string>& args) {
  return args.size() > 1 ? args[1] : "";
}
int RunAndRecord(Machine& machine, const std::vector<std::string>& args,
                 const RunSettings& settings, RunOutcome* outcome) {
  g_log.push_back("run" + Joined(args) + (machine.frontEnd != nullptr ? ", front end in" : "") +
                  (settings.mouseOnly ? ", mouse only" : ""));
  // This is the path that --print writes to standard output after the run.
  outcome->chosenHostPath = "/menu/A.BAT";
  return 7;
}
int RunAndExit(Machine&, const std::vector<std::string>&, const RunSettings&, RunOutcome*) {
  g_log.push_back("run");
  ExitProgram(9, "stopped");
}

// Supplies the program name as argv[0] and makes a new front end for each run. The front end is
// gone on return, which is why its record is kept in g_log.
int RunWith(std::vector<const char*> argv, SystemEntry system) {
  g_log.clear();
  argv.insert(argv.begin(), "pelmix-test");
  RecordingProgram program;
  return RunProgram(static_cast<int>(argv.size()), argv.data(), program, system);
}

constexpr SystemEntry kRecorded{&PrepareByMark, &IgnoreSecond, &RunAndRecord};

TEST(RunProgram, OneStartUpInItsOrder) {
  ::testing::internal::CaptureStderr();
  // The "--" ends the front end's options, so the second --colour reaches the system as an
  // ordinary argument. The 7 is RunAndRecord's own result.
  EXPECT_EQ(RunWith({"--colour=3", "MENU", "/z", "--", "--colour"}, kRecorded), 7);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "pelmix-test: ignored: /z\n");
  const std::vector<std::string> expected = {
      "options 3",
      "prepare MENU /z --colour",
      "host",
      "open, cursor row 25",
      "run MENU\\ /z --colour, front end in",
      "close",
  };
  EXPECT_EQ(g_log, expected);
}

TEST(RunProgram, ACommandLineItCannotRunEndsBeforeAnythingIsShown) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunWith({"--bogus", "MENU"}, kRecorded), 5);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "pelmix-test: unknown option --bogus (see pelmix-test --help)\n");
  EXPECT_TRUE(g_log.empty());

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunWith({"BAD"}, kRecorded), kCommandLineExit);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "pelmix-test: BAD: refused\n");
  // The refusal comes before "host", so the screen has not been touched yet.
  EXPECT_EQ(g_log, (std::vector<std::string>{"options -", "prepare BAD"}));
}

// The launcher's own preparing: a start directory that is not there, and nothing is written.
TEST(RunProgram, AStartDirectoryThatIsNotThere) {
  testing::ScopedTempDir dir;
  testing::MakeDir("START");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunWith({"START\\NOSUCH"}, {&PrepareStartDirectory, &IgnoreSecond, &RunAndRecord}),
            kCommandLineExit);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "pelmix-test: START\\NOSUCH\\: no such directory\n");
  EXPECT_EQ(g_log, (std::vector<std::string>{"options -"}));
  EXPECT_FALSE(testing::Exists("jw_pro.bat"));
  EXPECT_FALSE(testing::Exists("jwc_temp.txt"));
}

// The options of every front end: --mouse-only for the run, and --print, which writes the
// choice once the screen is given back and speaks its own exit codes.
TEST(RunProgram, MouseOnlyAndPrint) {
  ::testing::internal::CaptureStdout();
  // With --print a choice that was made gives 0, although RunAndRecord returned 7.
  EXPECT_EQ(RunWith({"--print", "--mouse-only", "MENU"}, kRecorded), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "/menu/A.BAT\n");
  EXPECT_EQ(g_log[4], "run MENU\\, front end in, mouse only");
  EXPECT_EQ(g_log.back(), "close");

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunWith({"--print", "--bogus"}, kRecorded), 2);  // not the front end's own 5
  ::testing::internal::GetCapturedStderr();
  // The map set for --print outlives the run, so it is taken out again before other tests check
  // exit codes.
  SetExitCodeMap(nullptr);
}

TEST(RunProgram, HelpAndVersion) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunWith({"MENU", "--help"}, kRecorded), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "the help\n");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunWith({"-V"}, kRecorded), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "pelmix-test " + std::string(kVersion) + "\n");
  EXPECT_TRUE(g_log.empty());
}

// An end through ExitProgram closes the front end once, as the normal end does, and leaves no
// hook behind.
TEST(RunProgram, AnAbnormalEndClosesTheFrontEndOnce) {
  const testing::ExitTrap trap;
  const std::optional<ProgramExit> exit = testing::ExitOf([] {
    RunWith({"MENU"}, {&PrepareByMark, nullptr, &RunAndExit});
  });
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->code, 9);
  EXPECT_EQ(g_log.back(), "close");
  // Both the exit hook and the normal end can close the front end; just one of them may do so.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "close"), 1);
}

}  // namespace
}  // namespace pelmix
