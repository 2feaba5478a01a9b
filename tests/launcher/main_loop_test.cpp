#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "launcher/pelmix.h"
#include "launcher/start_directory.h"
#include "support/exits.h"
#include "support/front_end.h"
#include "support/screen.h"
#include "support/temp_dir.h"

namespace pelmix {
namespace {

using testing::Click;
using testing::Get;
using testing::kLeft;
using testing::kRight;
using testing::Posting;
using testing::Put;
using testing::RowText;
using testing::ScriptedFrontEnd;

// A tree of two levels in a fresh current directory:
//   START\   "Top level": SUB\ and A.BAT
//   START\SUB\  "Second level": B.BAT
// With the pointer at (320, 200) the start directory's window has its title in row 12 and its
// entries in rows 13 and 14; the second level's has its title in row 13 and B.BAT in row 14.
struct MainLoopTest : testing::TempDirTest {
  Machine m;

  void SetUp() override {
    TempDirTest::SetUp();
    Put("START/pelmix.txt", "Top level\r\n");
    Put("START/A.BAT", "rem Batch A\r\n@echo off\r\nrem #jw\r\necho a\r\n");
    Put("START/SUB/pelmix.txt", "Second level\r\n");
    Put("START/SUB/B.BAT", "rem Batch B\r\nrem #jw\r\necho b\r\n");
    ConsoleStartup(m);
  }

  int Run(const std::vector<std::string>& args, std::vector<ScriptedFrontEnd::Step> steps) {
    ScriptedFrontEnd front(std::move(steps));
    m.frontEnd = &front;
    const int code = RunPelmix(m, args);
    m.frontEnd = nullptr;
    return code;
  }
};

TEST_F(MainLoopTest, DownUpAndDownAgainThenChooseWritesBothFiles) {
  std::vector<std::string> titles;
  auto title = [&](int row) {
    return [&, row](Machine& machine) { titles.push_back(RowText(machine, row)); };
  };
  auto then = [](ScriptedFrontEnd::Step a, ScriptedFrontEnd::Step b) {
    return [=](Machine& machine) {
      a(machine);
      b(machine);
    };
  };
  const int code = Run({"START\\", "/x320", "/y200"},
                       {
                           then(title(12), Posting(Click(kLeft, 30, 13))),  // into SUB
                           then(title(13), Posting(Click(kLeft, 30, 13))),  // its title line: up
                           then(title(12), Posting(Click(kLeft, 30, 13))),  // into SUB again
                           Posting(Click(kLeft, 30, 14)),                   // B.BAT
                       });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_NE(titles[0].find("Top level"), std::string::npos) << titles[0];
  EXPECT_NE(titles[1].find("Second level"), std::string::npos) << titles[1];
  EXPECT_NE(titles[2].find("Top level"), std::string::npos) << titles[2];
  EXPECT_EQ(Get("jw_pro.bat"),
            "@echo off\r\nset path=START\\SUB;%PATH%\r\nset awkpath=START\\SUB;%awkpath%\r\n"
            "rem Batch B\r\nrem #jw\r\necho b\r\n");
  EXPECT_EQ(Get("jwc_temp.txt"), "h/jw_pro.bat\r\n");
  EXPECT_EQ(m.screen.attr.colour, 15);
  EXPECT_FALSE(m.screen.cursorShown);
}

TEST_F(MainLoopTest, TitleLineOfTheStartDirectoryStaysPut) {
  EXPECT_EQ(Run({"START\\", "/x320", "/y200"},
                {Posting(Click(kLeft, 30, 12)),
                 Posting(Click(kLeft, 30, 14))}),  // title: nothing; then A.BAT
            0);
  EXPECT_EQ(Get("jw_pro.bat"),
            "@echo off\r\nset path=START;%PATH%\r\nset awkpath=START;%awkpath%\r\n"
            "rem Batch A\r\n@echo off\r\nrem #jw\r\necho a\r\n");
}

TEST_F(MainLoopTest, LeavingWithoutAChoiceKeepsAnEarlierOutputBatch) {
  Put("jw_pro.bat", "earlier\r\n");
  EXPECT_EQ(Run({"START\\", "/x320", "/y200"}, {Posting(Click(kRight, 1, 1))}), 0);
  EXPECT_EQ(Get("jw_pro.bat"), "earlier\r\n");
  EXPECT_EQ(Get("jwc_temp.txt"), "h/jw_pro.bat\r\n");
  EXPECT_EQ(m.screen.attr.colour, 15);
}

TEST_F(MainLoopTest, StartUpReadsTheDosVersionAndLetsSwitchesOverrideTheDriver) {
  m.dosMajorVersion = 3;
  // /q stands after the start directory and still wins over MouseInit's detection.
  EXPECT_EQ(Run({"START\\", "/q", "/x320", "/y200", "/v"}, {Posting(Click(kLeft, 30, 14))}), 0);
  EXPECT_FALSE(m.mouse.perButtonDriver);
  EXPECT_EQ(Get("jw_pro.bat"), "rem Batch A\r\n@echo off\r\nrem #jw\r\necho a\r\n");

  m.dosMajorVersion = 3;
  EXPECT_EQ(Run({"START\\", "/x320", "/y200"}, {Posting(Click(kLeft, 30, 14))}), 0);
  EXPECT_TRUE(m.mouse.perButtonDriver);
  EXPECT_EQ(Get("jw_pro.bat").substr(0, 10), "echo off\r\n");
}

// The start directory made ready by the start-up: given as a host path it is listed under its
// DOS path, which jw_pro.bat carries. (One that does not exist: tests/frontends/program_test.)
TEST_F(MainLoopTest, StartDirectoryAsAHostPath) {
  std::vector<std::string> args = {dir_ + "/START/SUB", "/x320", "/y200"};
  std::string error;
  ASSERT_TRUE(PrepareStartDirectory(args, error)) << error;
  EXPECT_EQ(Run(args, {Posting(Click(kLeft, 30, 14))}), 0);
  const std::string header = "@echo off\r\nset path=START\\SUB;%PATH%\r\n";
  EXPECT_EQ(Get("jw_pro.bat").substr(0, header.size()), header);
}

}  // namespace
}  // namespace pelmix
