// Keyboard, mouse driver and the application of input events.
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "support/exits.h"
#include "support/front_end.h"
#include "text/exit.h"

namespace pelmix {
namespace {

using pelmix::testing::Button;
using pelmix::testing::ExitCodeOf;
using pelmix::testing::ExitTrap;
using pelmix::testing::Hold;
using pelmix::testing::Key;
using pelmix::testing::Move;
using pelmix::testing::Post;
using pelmix::testing::Posting;
using pelmix::testing::ScriptedFrontEnd;
using pelmix::testing::Special;
using pelmix::testing::Stop;

TEST(Keyboard, SpecialKeysGiveZeroThenTheirCode) {
  Machine m;
  PostEvent(m, Key('7'));
  PostEvent(m, Special(0x3B));  // ←
  PostEvent(m, Key(0x0D, 0x1C));
  EXPECT_TRUE(KeyWaiting(m));
  EXPECT_TRUE(KeyWaiting(m));  // nothing is taken
  EXPECT_EQ(ReadKeyCode(m), '7');
  EXPECT_EQ(ReadKeyCode(m), 0);
  EXPECT_TRUE(KeyWaiting(m));
  EXPECT_EQ(ReadKeyCode(m), 0x3B);
  EXPECT_EQ(ReadKeyCode(m), 0x0D);
  EXPECT_FALSE(KeyWaiting(m));
}

TEST(Keyboard, FlushDiscardsWaitingKeys) {
  Machine m;
  PostEvent(m, Key('1'));
  PostEvent(m, Special(0x39));
  EXPECT_EQ(ReadKeyCode(m), '1');
  FlushKeyboard(m);
  EXPECT_FALSE(KeyWaiting(m));
}

TEST(Keyboard, FullTypeAheadDropsASpecialKeyWhole) {
  Machine m;
  for (int i = 0; i < 4095; ++i) PostEvent(m, Key('1', 0x01));
  PostEvent(m, Special(0x3B));  // one byte of room: no lone 0 may stay behind
  for (int i = 0; i < 4095; ++i) ASSERT_EQ(ReadKeyCode(m), '1');
  EXPECT_FALSE(KeyWaiting(m));
  PostEvent(m, Key('9', 0x0A));
  EXPECT_EQ(ReadKeyCode(m), '9');
}

TEST(Keyboard, ReadWithoutFrontEndAndWithoutKeysEnds) {
  const ExitTrap trap;
  Machine m;
  EXPECT_EQ(ExitCodeOf([&] { ReadKeyCode(m); }), kInputExhaustedExit);
}

TEST(Keyboard, KeyHeldFromKeyStatesAndFromArrival) {
  Machine m;
  // BS is key 0x0E: group 1, mask 0x40; DEL is 0x39: group 7, mask 0x02.
  PostEvent(m, Hold(0x39, true));
  EXPECT_TRUE(KeyHeld(m, 7, 0x02));
  EXPECT_FALSE(KeyHeld(m, 7, 0x03));  // all keys of the mask must be down
  EXPECT_FALSE(KeyHeld(m, 1, 0x40));
  PostEvent(m, Hold(0x39, false));
  EXPECT_FALSE(KeyHeld(m, 7, 0x02));

  // A key without sensed states counts as held from its arrival until the next key is read.
  PostEvent(m, Key(0x08, 0x0E));
  EXPECT_TRUE(KeyHeld(m, 1, 0x40));
  EXPECT_EQ(ReadKeyCode(m), 0x08);
  EXPECT_TRUE(KeyHeld(m, 1, 0x40));
  PostEvent(m, Key('5', 0x05));
  EXPECT_EQ(ReadKeyCode(m), '5');
  EXPECT_FALSE(KeyHeld(m, 1, 0x40));
  EXPECT_TRUE(KeyHeld(m, 0, 0x20));

  // A digit typed while DEL is held down.
  PostEvent(m, Hold(0x39, true));
  PostEvent(m, Key('6', 0x06));
  EXPECT_EQ(ReadKeyCode(m), '6');
  EXPECT_TRUE(KeyHeld(m, 7, 0x02));
  EXPECT_FALSE(KeyHeld(m, 16, 1));
  EXPECT_FALSE(KeyHeld(m, -1, 1));
}

TEST(Keyboard, SensedKeysAreHeldOnlyFromPressToRelease) {
  Machine m;
  m.keyboard.heldKeysSensed = true;
  // A code whose key was never seen going down is not held, neither waiting nor read.
  PostEvent(m, Key(0x08, 0x0E));
  EXPECT_FALSE(KeyHeld(m, 1, 0x40));
  EXPECT_EQ(ReadKeyCode(m), 0x08);
  EXPECT_FALSE(KeyHeld(m, 1, 0x40));

  // A tap of DEL whose release arrives before its code is read is up when the code is read: the
  // front end has to hold the release back.
  Post(m, {Hold(0x39, true), Special(0x39), Hold(0x39, false)});
  EXPECT_EQ(ReadKeyCode(m), 0);
  EXPECT_EQ(ReadKeyCode(m), 0x39);
  EXPECT_FALSE(KeyHeld(m, 7, 0x02));

  Post(m, {Hold(0x39, true), Special(0x39)});
  EXPECT_EQ(ReadKeyCode(m), 0);
  EXPECT_EQ(ReadKeyCode(m), 0x39);
  EXPECT_TRUE(KeyHeld(m, 7, 0x02));
  PostEvent(m, Hold(0x39, false));
  EXPECT_FALSE(KeyHeld(m, 7, 0x02));
}

TEST(Mouse, DriverConventionsAndPointerState) {
  for (bool perButton : {true, false}) {
    Machine m;
    m.mouse.installedDriverIsPerButton = perButton;
    MouseInit(m);
    EXPECT_EQ(m.mouse.perButtonDriver, perButton);
    MouseSetPointer(m);
    // Per-button: rows high byte first, then the extra rows; otherwise the screen mask
    // (complemented), then the cursor mask, low byte first. Pairs of index and byte.
    const std::vector<std::pair<int, int>> masks =
        perButton ? std::vector<std::pair<int, int>>{{0, 0x80},  {1, 0x00},  {30, 0x03}, {31, 0x80},
                                                     {34, 0x01}, {35, 0xC0}, {42, 0x00}}
                  : std::vector<std::pair<int, int>>{{0, 0xFF},  {1, 0x7F},  {32, 0x00},
                                                     {33, 0x80}, {62, 0x80}, {63, 0x03}};
    for (const auto& [index, byte] : masks) {
      EXPECT_EQ(m.mouse.pointer.masks[static_cast<std::size_t>(index)], byte)
          << (perButton ? "per-button " : "two-button ") << index;
    }
    // Only the per-button calls report the right button's count and place as well.
    const auto counted = [&](int count, int x) {
      return perButton ? std::make_pair(count, x) : std::make_pair(0, 0);
    };
    PostEvent(m, Button(1, true));
    RightPressInfo(m);
    EXPECT_EQ(m.mouse.status.rightDown, 1);
    EXPECT_EQ(std::make_pair(int{m.mouse.status.count}, int{m.mouse.status.x}), counted(1, 320));
    PostEvent(m, Button(1, false));
    RightReleaseInfo(m);
    EXPECT_EQ(m.mouse.status.rightDown, 0);
    EXPECT_EQ(std::make_pair(int{m.mouse.status.count}, int{m.mouse.status.x}), counted(1, 320));
  }
  Machine m;
  MouseInit(m);
  EXPECT_EQ(m.mouse.pointer.shownLevel, -1);
  MouseShow(m);
  EXPECT_TRUE(m.mouse.pointer.shown);
  EXPECT_EQ(m.mouse.pointer.shownLevel, 0);
  MouseHide(m);
  MouseHide(m);
  MouseShow(m);
  EXPECT_EQ(m.mouse.pointer.shownLevel, -1);  // the driver counts
  MouseShow(m);
  MouseShutdown(m);
  EXPECT_FALSE(m.mouse.pointer.shown);
  EXPECT_EQ(m.mouse.pointer.shownLevel, -1);
  MouseSetPosition(m, 80, 200);
  MouseRead(m);
  EXPECT_EQ(m.mouse.status.x, 80);
  EXPECT_EQ(m.mouse.status.y, 200);
  PostEvent(m, Move(5, 5));  // made before the call: does not override it
  MouseSetPosition(m, 80, 200);
  MouseRead(m);
  EXPECT_EQ(m.mouse.status.x, 80);
  MouseSetPosition(m, -5, 1234);  // the driver keeps the pointer on the screen
  MouseRead(m);
  EXPECT_EQ(m.mouse.status.x, 0);
  EXPECT_EQ(m.mouse.status.y, 399);
}

TEST(Events, ClickPostedTogetherIsSeenDownByItsButton) {
  Machine m;
  PostEvent(m, Button(0, true));
  PostEvent(m, Button(0, false));
  MouseRead(m);
  RightPressInfo(m);  // another button's query does not see the left press for it
  LeftPressInfo(m);
  EXPECT_EQ(m.mouse.status.leftDown, 1);
  EXPECT_EQ(m.mouse.status.count, 1);
  LeftReleaseInfo(m);
  EXPECT_EQ(m.mouse.status.leftDown, 0);
  EXPECT_EQ(m.mouse.status.count, 1);
}

TEST(Events, PressIsSeenWhereThePointerWas) {
  Machine m;
  PostEvent(m, Move(100, 50));
  PostEvent(m, Button(0, true));
  PostEvent(m, Move(300, 250));
  PostEvent(m, Button(0, false));
  MouseRead(m);
  EXPECT_EQ(m.mouse.status.x, 100);
  LeftPressInfo(m);
  EXPECT_EQ(m.mouse.status.leftDown, 1);
  EXPECT_EQ(m.mouse.status.x, 100);  // where it was pressed
  MouseRead(m);
  EXPECT_EQ(m.mouse.status.x, 300);
  LeftReleaseInfo(m);
  EXPECT_EQ(m.mouse.status.leftDown, 0);
  EXPECT_EQ(m.mouse.status.x, 300);
}

TEST(Events, PressAfterMoveWaitsUntilThePositionIsRead) {
  Machine m;
  PostEvent(m, Move(300, 250));
  PostEvent(m, Button(1, true));
  RightPressInfo(m);  // the move arrives first; the press waits for the position to be read
  EXPECT_EQ(m.mouse.status.rightDown, 0);
  MouseRead(m);
  EXPECT_EQ(m.mouse.status.x, 300);
  RightPressInfo(m);
  EXPECT_EQ(m.mouse.status.rightDown, 1);
  // A loop that never reads the position still gets the press.
  PostEvent(m, Move(10, 10));
  PostEvent(m, Button(1, false));
  int rounds = 0;
  do {
    RightReleaseInfo(m);
  } while (m.mouse.status.rightDown && ++rounds < 10);
  EXPECT_LT(rounds, 10);
}

TEST(Events, EventsBehindAnUnpolledButtonGoThroughWhenIdle) {
  Machine m;
  PostEvent(m, Button(1, true));
  PostEvent(m, Button(1, false));
  PostEvent(m, Key('x'));
  // A loop that reads only the left button and the keys still sees every event in time.
  int rounds = 0;
  while (!KeyWaiting(m) && ++rounds < 10) LeftPressInfo(m);
  EXPECT_LT(rounds, 10);
  EXPECT_TRUE(m.input.pending.empty());
}

TEST(Events, ClickDuringKeyReadingHasPassedWhenTheKeyArrives) {
  Machine m;
  PostEvent(m, Button(1, true));
  PostEvent(m, Button(1, false));
  PostEvent(m, Key(0x0D));
  EXPECT_EQ(ReadKeyCode(m), 0x0D);
  RightPressInfo(m);
  EXPECT_EQ(m.mouse.status.rightDown, 0);
  // Still held when the key is read: seen as down afterwards.
  PostEvent(m, Button(1, true));
  PostEvent(m, Key(0x0D));
  EXPECT_EQ(ReadKeyCode(m), 0x0D);
  RightPressInfo(m);
  EXPECT_EQ(m.mouse.status.rightDown, 1);
}

TEST(Idle, PollingLoopWaitsInFrontEndOnlyWhenNothingChanged) {
  Machine m;
  ScriptedFrontEnd fe;
  m.frontEnd = &fe;
  auto pass = [&] {
    MouseRead(m);
    RightPressInfo(m);
    LeftPressInfo(m);
  };
  pass();
  EXPECT_EQ(fe.waits, 0);  // the first pass has not seen this state before
  fe.Add(Posting({Move(8, 16)}));
  pass();  // finds nothing new: waits once, and the move arrives
  EXPECT_EQ(fe.waits, 1);
  EXPECT_EQ(fe.presents, 1);
  EXPECT_EQ(m.mouse.pointer.x, 8);
  WriteText(m, "highlight");  // the system reacts with output
  pass();
  EXPECT_EQ(fe.waits, 1);
  fe.Add(Posting({Move(16, 32)}));
  pass();
  EXPECT_EQ(fe.waits, 2);
  EXPECT_EQ(m.mouse.pointer.x, 16);
}

TEST(Idle, DifferentKeyHeldQueriesInOnePassDoNotWait) {
  Machine m;
  ScriptedFrontEnd fe;
  m.frontEnd = &fe;
  fe.Add(Posting({Key('1')}));
  fe.Add(Posting({Key('2')}));
  for (int i = 0; i < 2; ++i) {
    ReadKeyCode(m);
    KeyHeld(m, 1, 0x40);
    KeyHeld(m, 7, 0x02);
  }
  EXPECT_EQ(fe.waits, 2);  // one wait for each key, none for the key states
}

// The menu polls the mouse and writes nothing while the pointer stays on its row: STOP ends it
// all the same, whether it arrives during the wait or beside a move that wakes the loop first.
TEST(Idle, StopEndsAMouseLoopWithoutFurtherInput) {
  const std::vector<std::vector<InputEvent>> arrivals = {
      {Stop()},
      {Move(8, 16), Stop()},
  };
  for (const auto& arrival : arrivals) {
    const ExitTrap trap;
    Machine m;
    ScriptedFrontEnd fe;
    m.frontEnd = &fe;
    fe.Add(Posting(arrival));
    EXPECT_EQ(ExitCodeOf([&] {
                for (int pass = 0; pass < 10; ++pass) {
                  MouseRead(m);
                  RightPressInfo(m);
                  LeftPressInfo(m);
                }
              }),
              255);
    EXPECT_EQ(fe.waits, 1);
    EXPECT_EQ(CellAt(m, 1, 1).lead, '^');
    EXPECT_EQ(CellAt(m, 2, 1).lead, 'C');
  }
}

}  // namespace
}  // namespace pelmix
