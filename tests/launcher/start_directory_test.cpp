#include "launcher/start_directory.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace pelmix {
namespace {

// A tree in the current directory: MENU\ with TOOLS\, 表\ (a Shift-JIS name whose second byte
// is "\"), "long directory"\ and the file README.BAT.
class StartDirectoryTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    testing::MakeDir("MENU/TOOLS");
    testing::MakeDir("MENU/表");
    testing::MakeDir("MENU/long directory");
    testing::Put("MENU/README.BAT", "rem\r\n");
  }
  // The first argument after preparing, or "error: " and the message.
  static std::string Prepared(const std::string& first) {
    std::vector<std::string> args = {first, "/x100"};
    std::string error;
    if (!PrepareStartDirectory(args, error)) return "error: " + error;
    EXPECT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1], "/x100");
    // A second preparation changes nothing more.
    std::vector<std::string> again = args;
    EXPECT_TRUE(PrepareStartDirectory(again, error)) << error;
    EXPECT_EQ(again, args);
    return args[0];
  }
};

TEST_F(StartDirectoryTest, DosPathsKeepTheirFormAndGainAFinalBackslash) {
  const struct {
    std::string given, taken;
  } cases[] = {
      {"MENU\\", "MENU\\"},
      {"MENU", "MENU\\"},
      {"menu\\tools", "menu\\tools\\"},
      {"MENU\\\x95\x5C", "MENU\\\x95\x5C\\"},  // 表 ends in the byte of "\", not in a "\"
      {"", ""},
      {"C:", "C:"},
      {"MENU\\NOSUCH\\", "error: MENU\\NOSUCH\\: no such directory"},
      {"MENU\\NOSUCH", "error: MENU\\NOSUCH\\: no such directory"},
      {"MENU\\README.BAT", "error: MENU\\README.BAT\\: not a directory"},
      {"MENU\\README.BAT\\SUB\\", "error: MENU\\README.BAT\\SUB\\: no such directory"},
      {"MENU\\\x1b[2J", "error: MENU\\?[2J\\: no such directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(Prepared(c.given), c.taken) << c.given;
}

// A start directory goes into jw_pro.bat: a component that no DOS name could hold stands as its
// DOS name, so that no redirection, separator or line end of it reaches the command line. A
// double-byte character's second byte is no character of its own; a DOS name stays as typed.
TEST_F(StartDirectoryTest, NamesNoDosNameCouldHoldStandAsTheirDosNames) {
  testing::MakeDir("MENU/x>y");
  testing::MakeDir("MENU/a|b");
  testing::MakeDir("MENU/l\nf");
  testing::MakeDir("MENU/\x83\x7C");  // ポ: its second byte is "|"
  testing::MakeDir("MENU/メニュー");
  const struct {
    std::string given, taken;
  } cases[] = {
      {"MENU\\x>y\\", "MENU\\X_Y~1\\"},
      {"menu\\x>y", "menu\\X_Y~1\\"},
      {"C:MENU\\a|b\\", "C:MENU\\A_B~1\\"},
      {"MENU\\l\nf\\", "MENU\\L_F~1\\"},
      {"MENU\\long directory\\", "MENU\\LONGDI~1\\"},
      {"MENU\\\x83\x7C\\", "MENU\\\x83\x7C\\"},
      {"MENU\\\x83\x81\x83\x6A\x83\x85\x81\x5B\\", "MENU\\\x83\x81\x83\x6A\x83\x85\x81\x5B\\"},
      {"Menu\\Tools\\", "Menu\\Tools\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(Prepared(c.given), c.taken) << c.given;
}

TEST_F(StartDirectoryTest, HostPathsBecomeTheDosPathsTheyStandFor) {
  const struct {
    std::string given, taken;
  } cases[] = {
      {"MENU/", "MENU\\"},
      {"MENU/TOOLS", "MENU\\TOOLS\\"},
      {"./MENU//TOOLS/../TOOLS/", "MENU\\TOOLS\\"},
      {dir_ + "/MENU/TOOLS/", "MENU\\TOOLS\\"},
      {dir_ + "/MENU/表/", "MENU\\\x95\x5C\\"},
      {"MENU/long directory/", "MENU\\LONGDI~1\\"},
      {dir_, ""},  // the current directory itself
      {"/", "\\"},
      {"/var/", "\\VAR\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(Prepared(c.given), c.taken) << c.given;
}

// The one rule for arguments with "/": a host path names a directory or is an error; whatever
// else begins with "/" is a switch, whatever exists on the host.
TEST_F(StartDirectoryTest, HostPathsThatNameNoDirectoryAreErrorsAndOtherSlashesSwitches) {
  const struct {
    std::string given, taken;
  } cases[] = {
      {"MENU/NOSUCH/", "error: MENU/NOSUCH/: no such directory"},
      {"MENU/README.BAT", "error: MENU/README.BAT: not a directory"},
      {"MENU/README.BAT/", "error: MENU/README.BAT/: not a directory"},
      {"~/x", "error: ~/x: no such directory"},
      {"/etc/passwd", "error: /etc/passwd: not a directory"},
      {dir_ + "/MENU/NOSUCH", "error: " + dir_ + "/MENU/NOSUCH: no such directory"},
      {"MENU/\x1b[2J/", "error: MENU/?[2J/: no such directory"},
      // Switches: no host directory before a second "/", or none at all.
      {"/var", "/var"},
      {"/usr", "/usr"},
      {"/home", "/home"},
      {"/x320", "/x320"},
      {"/X100/Y200", "/X100/Y200"},
      {"/V", "/V"},
      // "\" and "/" together: neither a host path nor a switch, as ever.
      {"..\\t1/x", "..\\t1/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Prepared(c.given), c.taken) << c.given;
}

TEST_F(StartDirectoryTest, HostPathOutsideTheCurrentDirectoryStartsAtTheRoot) {
  char real[PATH_MAX];
  ASSERT_NE(realpath(dir_.c_str(), real), nullptr);
  const std::string_view tree = real;
  const auto levels = std::count(tree.begin(), tree.end(), '/');
  ASSERT_EQ(chdir("MENU/TOOLS"), 0);
  for (const std::string& given :
       {dir_ + "/MENU/long directory", std::string("../long directory")}) {
    std::vector<std::string> args = {given};
    std::string error;
    ASSERT_TRUE(PrepareStartDirectory(args, error)) << error;
    // "\", then each directory's DOS name and "\". The names of the directories above the test's
    // own lie in /tmp, whose aliases other tests that run meanwhile may shift: only their number
    // is checked.
    const std::string& taken = args[0];
    EXPECT_EQ(taken.front(), '\\') << taken;
    EXPECT_TRUE(taken.ends_with("\\MENU\\LONGDI~1\\")) << taken;
    EXPECT_EQ(std::count(taken.begin(), taken.end(), '\\'), levels + 3) << taken;
  }
}

TEST_F(StartDirectoryTest, HostPathTooLongForADosPathIsAnError) {
  std::string deep, eightLevels;
  for (int i = 0; i < 9; ++i) deep += "ABCDEFGH/";  // 81 bytes as a DOS path
  for (int i = 0; i < 8; ++i) eightLevels += "ABCDEFGH\\";
  testing::MakeDir(deep);
  EXPECT_EQ(Prepared(deep), "error: " + deep + ": too long as a DOS path (81 bytes, at most 79)");
  EXPECT_EQ(Prepared(deep.substr(0, 8 * 9)), eightLevels);
}

}  // namespace
}  // namespace pelmix
