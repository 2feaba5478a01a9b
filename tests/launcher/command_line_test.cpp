/*
 * Checks how the launcher's argument list is read, using only argument vectors, with no screen or
 * files. The ParseOptions tests look at the paths, options and mouse convention that one call
 * yields; the IgnoredArguments test looks at the message naming what no switch took. Most switch
 * cases put "" first, because the first place may hold the start directory and the empty string
 * fills it without naming one.
 */
#include "launcher/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmix {
namespace {

struct Parsed {
  LaunchPaths paths;
  LaunchOptions options;
  MouseConvention convention = MouseConvention::kDetected;
};

// Starts from fresh paths and options on each call, so a switch given in one case cannot carry
// over into the next.
Parsed Parse(const std::vector<std::string>& args) {
  Parsed p;
  p.convention = ParseOptions(args, p.paths, p.options);
  return p;
}

TEST(ParseOptions, StartDirectory) {
  struct Case {
    std::vector<std::string> args;
    std::string basePath;
  };
  // The path is cut, not refused, at 79 bytes: 100 in, 79 out. "A:" gains no backslash here.
  const Case cases[] = {
      {{}, ""},
      {{"C:\\MENU\\"}, "C:\\MENU\\"},
      {{"A:"}, "A:"},
      {{"/b7", "C:\\MENU\\"}, ""},  // a switch first: the current directory
      {{"C:\\ME/NU\\"}, ""},        // "/" inside: neither directory nor switch
      {{std::string(100, 'x')}, std::string(79, 'x')},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Parse(c.args).paths.basePath, c.basePath) << ::testing::PrintToString(c.args);
  // The "/" inside the first argument makes no switch of it either.
  EXPECT_EQ(Parse({"x/b1"}).options.entryColour, 15);
}

TEST(ParseOptions, ColourSwitches) {
  struct Case {
    std::string arg;
    int colour;
    bool reverse;
  };
  // The digit is an index, not the colour itself: 2 gives 4, 3 gives 5, 6 gives 14. In these cases
  // 8, 9, a letter or nothing gives 0. Reverse is on unless "-" follows the digit, so "/b3-" gives
  // colour 5 without reverse.
  const Case cases[] = {
      {"/b7", 15, true},  {"/b7-", 15, false}, {"/b", 0, true},   {"/bx", 0, true},
      {"/B2", 4, true},   {"/b3-", 5, false},  {"/b4", 2, true},  {"/b5", 3, true},
      {"/b6", 14, true},  {"/b0-", 0, false},  {"/b1+", 1, true}, {"/b8", 0, true},
      {"/b9-", 0, false},
  };
  for (const Case& c : cases) {
    LaunchOptions o = Parse({"", c.arg}).options;
    EXPECT_EQ(o.entryColour, c.colour) << c.arg;
    EXPECT_EQ(o.entryReverse, c.reverse) << c.arg;
  }
  // Every colour switch sets its own pair of fields.
  LaunchOptions o = Parse({"", "/c1", "/W2-", "/h3", "/k4-", "/J5"}).options;
  EXPECT_EQ(std::make_pair(o.highlightColour, o.highlightReverse), std::make_pair(1, true));
  EXPECT_EQ(std::make_pair(o.frameColour, o.frameReverse), std::make_pair(4, false));
  EXPECT_EQ(std::make_pair(o.sectionTextColour, o.sectionTextReverse), std::make_pair(5, true));
  EXPECT_EQ(std::make_pair(o.sectionFrameColour, o.sectionFrameReverse), std::make_pair(2, false));
  EXPECT_EQ(std::make_pair(o.inputValueColour, o.inputValueReverse), std::make_pair(3, true));
  // No /b was given, so a switch that wrote into the wrong pair would show here.
  EXPECT_EQ(o.entryColour, 15);
  EXPECT_FALSE(o.entryReverse);
  // The later switch wins.
  o = Parse({"", "/c4", "/c6-"}).options;
  EXPECT_EQ(o.highlightColour, 14);
  // The reverse set by "/c4" must not outlive "/c6-": the later switch replaces both fields.
  EXPECT_FALSE(o.highlightReverse);
}

// Other tests rely on these values, such as pointer 80, 200 and entry colour 15, to show that a
// switch left a field alone.
TEST(ParseOptions, Defaults) {
  LaunchOptions o = Parse({"C:\\"}).options;
  EXPECT_EQ(o.entryColour, 15);
  EXPECT_EQ(o.highlightColour, 2);
  EXPECT_TRUE(o.highlightReverse);
  EXPECT_EQ(o.frameColour, 3);
  EXPECT_EQ(o.sectionTextColour, 14);
  EXPECT_EQ(o.sectionFrameColour, 5);
  EXPECT_EQ(o.inputValueColour, 15);
  EXPECT_TRUE(o.sortSpec.empty());
  EXPECT_FALSE(o.underlineOn);
  EXPECT_EQ(o.underlineStep, 5);
  EXPECT_EQ(o.pointerX, 80);
  EXPECT_EQ(o.pointerY, 200);
  EXPECT_FALSE(o.pointerGiven);
  EXPECT_TRUE(o.writeHeader);
  EXPECT_EQ(Parse({"C:\\"}).convention, MouseConvention::kDetected);
}

TEST(ParseOptions, OtherSwitches) {
  EXPECT_FALSE(Parse({"", "/v"}).options.writeHeader);
  EXPECT_EQ(Parse({"/q", "/b1"}).convention, MouseConvention::kTwoButton);  // first argument too
  EXPECT_EQ(Parse({"", "/b1", "/Q", "/c1"}).convention, MouseConvention::kTwoButton);

  struct UCase {
    std::string arg;
    int step;
  };
  // "/u0" and "/ux" still turn the underline on but keep the default step of 5.
  for (const UCase& c :
       {UCase{"/u", 5}, UCase{"/u0", 5}, UCase{"/U3", 3}, UCase{"/u9", 9}, UCase{"/ux", 5}}) {
    LaunchOptions o = Parse({"", c.arg}).options;
    EXPECT_TRUE(o.underlineOn) << c.arg;
    EXPECT_EQ(o.underlineStep, c.step) << c.arg;
  }

  struct SCase {
    std::string arg, request;
  };
  // At most two characters are kept after the letter, in the case they were typed.
  for (const SCase& c :
       {SCase{"/s", ""}, SCase{"/sF", "F"}, SCase{"/Sc+", "c+"}, SCase{"/sf+xyz", "f+"}})
    EXPECT_EQ(Parse({"", c.arg}).options.sortSpec, c.request) << c.arg;

  struct XCase {
    std::string arg;
    int value;
  };
  // Up to three characters are taken and must form a number as a whole: "1234" is cut to 123,
  // leading spaces pass, but "12 " with its trailing space gives 0.
  const XCase xs[] = {{"/x", 0},   {"/x1234", 123}, {"/x 12", 12}, {"/x  7", 7}, {"/x-50", -50},
                      {"/x1a", 0}, {"/xab", 0},     {"/x12 ", 0},  {"/x+9", 9}};
  for (const XCase& c : xs) {
    LaunchOptions o = Parse({"", c.arg}).options;
    EXPECT_EQ(o.pointerX, c.value) << c.arg;
    // Even an unreadable number counts as given, so the pointer's 0 then stands in place of the
    // default 80.
    EXPECT_TRUE(o.pointerGiven) << c.arg;
    EXPECT_EQ(o.pointerY, 200) << c.arg;
  }
  LaunchOptions o = Parse({"", "/Y399"}).options;
  EXPECT_EQ(o.pointerY, 399);
  EXPECT_EQ(o.pointerX, 80);
  EXPECT_TRUE(o.pointerGiven);
  // Unknown letters and arguments that are no switches change nothing.
  o = Parse({"", "/z9", "b7", "/", "-c1"}).options;
  EXPECT_EQ(o.entryColour, 15);
  // "-c1" taken for a switch would have left 1 here.
  EXPECT_EQ(o.highlightColour, 2);
}

}  // namespace
}  // namespace pelmix

namespace pelmix {
namespace {

std::string Ignored(const std::vector<std::string>& args) { return IgnoredArguments(args); }

TEST(IgnoredArguments, NamesWhatNoSwitchReads) {
  // What is left over follows from how much each switch takes. In "/home", h takes one character,
  // "o", leaving "me"; in "/X100/Y200", X takes "100" and the rest is not read as a second switch.
  const struct {
    std::vector<std::string> args;
    std::string ignored;
  } cases[] = {
      {{}, ""},
      {{"MENU\\", "/b7-", "/c4", "/q", "/v", "/u3", "/sf+", "/x100", "/y"}, ""},
      {{"MENU\\", "/Z9"}, "/Z9 (no such switch)"},
      {{"/"}, "/ (no such switch)"},
      {{"MENU\\", "/home"}, "\"me\" of /home"},
      {{"MENU\\", "/b7x"}, "\"x\" of /b7x"},
      {{"MENU\\", "/b7-x"}, "\"x\" of /b7-x"},
      {{"MENU\\", "/X100/Y200"}, "\"/Y200\" of /X100/Y200"},
      {{"MENU\\", "/Vx", "/sf+x", "/u33"}, "\"x\" of /Vx, \"x\" of /sf+x, \"3\" of /u33"},
      {{"MENU\\", "TOOLS"}, "TOOLS (neither the start directory nor a switch)"},
      {{"..\\t1/x"}, "..\\t1/x (neither the start directory nor a switch)"},
  };
  // Comparing the whole message also checks the order of the reports and the ", " between them.
  for (const auto& c : cases)
    EXPECT_EQ(Ignored(c.args), c.ignored) << ::testing::PrintToString(c.args);
}

}  // namespace
}  // namespace pelmix
