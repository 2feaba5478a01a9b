/*
 * Traps program ends to compare the exit codes they give with the print codes in force and after
 * the map is cleared, and checks where an argument list may hold --print.
 */
#include "frontends/common/choice.h"

#include <gtest/gtest.h>

#include "support/exits.h"
#include "text/exit.h"

namespace pelmix {
namespace {

using testing::ExitCodeOf;
using testing::ExitTrap;

// Every end through ExitProgram speaks fzf's codes once --print is in force.
TEST(PrintExitCodes, StopIs130AndEveryErrorIs2) {
  ExitTrap trap;
  UsePrintExitCodes();
  EXPECT_EQ(ExitCodeOf([] { ExitProgram(255, "^C"); }), 130);
  EXPECT_EQ(ExitCodeOf([] { RunTimeError(DosError::kDiskReadError, "MENU/A.BAT"); }), 2);
  EXPECT_EQ(ExitCodeOf([] { HeapError(); }), 2);
  EXPECT_EQ(ExitCodeOf([] { ExitProgram(1, "the terminal went away"); }), 2);
  EXPECT_EQ(ExitCodeOf([] { ExitProgram(91, "a bad script"); }), 2);
  // The map stays set between calls, so it is cleared here; the disk read error that gave 2 above
  // then gives 100.
  SetExitCodeMap(nullptr);
  EXPECT_EQ(ExitCodeOf([] { RunTimeError(DosError::kDiskReadError); }), 100);
}

TEST(PrintExitCodes, PrintIsFoundAmongTheOptionsOnly) {
  const char* before[] = {"--bogus", "--print", "MENU\\"};
  EXPECT_TRUE(PrintGiven(3, before));
  // The "--" ends the options, so the same word after it does not count.
  const char* after[] = {"--bogus", "--", "--print"};
  EXPECT_FALSE(PrintGiven(3, after));
}

}  // namespace
}  // namespace pelmix
