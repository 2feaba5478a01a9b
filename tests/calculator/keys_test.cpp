#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/calculator.h"
#include "support/front_end.h"
#include "support/screen.h"
#include "support/sheet.h"

namespace pelmix {
namespace {

using testing::AddRow;
using testing::Key;
using testing::PostingEach;
using testing::ScriptedFrontEnd;
using testing::Special;

constexpr std::uint8_t kReturn = 0x0D, kEscape = 0x1B;

// Input rows A (initial 1) and B (initial 2) with the values 5 and 6, the computed row C = A + B;
// placed at window columns 2 and 10 of line 2, C on line 3.
class CalcKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleStartup(m);
    state.isCalculator = true;
    state.comments.count = 2;
    state.comments.Line(1) = "A       B ";
    state.comments.Line(2) = "C         ";
    state.width = 10;
    AddRow(state.sheet, {"A", "A", "F", "5", 2, 2, "1"}, true);
    AddRow(state.sheet, {"B", "B", "F", "6", 10, 2, "2"}, true);
    AddRow(state.sheet, {"C", "A+B", "F", "", 2, 3, ""}, false);
    SetWindow(m, 16, 2, 28, 5);
  }
  // Delivers the first key now and each later batch when the sheet waits, then handles one key.
  void Press(InputEvent first, std::vector<std::vector<InputEvent>> later = {}) {
    ScriptedFrontEnd observer(PostingEach(later));
    m.frontEnd = &observer;
    PostEvent(m, first);
    SectionContext c{m, options, state};
    HandleCalcKey(c);
    m.frontEnd = nullptr;
    EXPECT_TRUE(observer.Exhausted());
  }
  std::string Value(int i) const { return state.sheet.Row(i).valueText.str(); }

  Machine m;
  LaunchOptions options;
  CalculatorState state;
};

TEST_F(CalcKeysTest, DelRestoresTheCurrentRowAndHomeClearEveryInputRow) {
  state.sheet.currentRow = 2;
  Press(Special(0x39));
  EXPECT_EQ(Value(1), "5");
  EXPECT_EQ(Value(2), "2");
  EXPECT_EQ(Value(3), "7");
  EXPECT_EQ(m.screen.cursorColumn, 10);  // back on the current row

  state.sheet.Row(3).initialText = "99";
  Press(Special(0x3E));
  EXPECT_EQ(Value(1), "1");
  EXPECT_EQ(Value(2), "2");
  EXPECT_EQ(Value(3), "3");  // computed rows are recalculated, not restored
}

TEST_F(CalcKeysTest, EditsStartFromTheKeyOrTheCurrentValue) {
  struct Case {
    const char* what;
    InputEvent first;
    std::vector<std::vector<InputEvent>> later;
    std::string a;
  };
  const std::vector<Case> cases = {
      {"a digit starts a new text", Key('7'), {{Key(kReturn)}}, "7"},
      {"the point starts a new text", Key('.'), {{Key('5')}, {Key(kReturn)}}, "0.5"},
      {"a minus starts a negative number", Key('-'), {{Key('3')}, {Key(kReturn)}}, "-3"},
      {"RETURN edits the current value", Key(kReturn), {{Key('1')}, {Key(kReturn)}}, "51"},
      {"ESC in the edit stores 0, not the old value", Key('7'), {{Key(kEscape)}}, "0"},
      {"an emptied field stores 0", Key('7'), {{Key(0x08, 0x0E)}, {Key(kReturn)}}, "0"},
  };
  for (const Case& c : cases) {
    SetUp();
    state.sheet = ValueSheet{};
    AddRow(state.sheet, {"A", "A", "F", "5", 2, 2, "1"}, true);
    AddRow(state.sheet, {"B", "B", "F", "6", 10, 2, "2"}, true);
    AddRow(state.sheet, {"C", "A+B", "F", "", 2, 3, ""}, false);
    Press(c.first, c.later);
    EXPECT_EQ(Value(1), c.a) << c.what;
  }
}

TEST_F(CalcKeysTest, TypedValueChangesTheComputedRowsOnTheScreen) {
  Press(Key('9'), {{Key(kReturn)}});
  EXPECT_EQ(Value(3), "15");
  EXPECT_EQ(testing::RowBytes(m, 3, 17, 19), "9  ");
  EXPECT_EQ(testing::RowBytes(m, 4, 17, 19), "15 ");
  EXPECT_FALSE(CellAt(m, 17, 3).attr.reverse);  // the edit's reverse video is drawn over
}

TEST_F(CalcKeysTest, MovesAndOtherKeys) {
  Press(Special(0x3C));  // right
  EXPECT_EQ(state.sheet.currentRow, 2);
  EXPECT_EQ(m.screen.cursorColumn, 10);
  EXPECT_EQ(m.screen.cursorRow, 2);
  Press(Special(0x37));  // ROLL DOWN on the last input row goes to the first
  EXPECT_EQ(state.sheet.currentRow, 1);
  Press(Special(0x36));  // ROLL UP
  EXPECT_EQ(state.sheet.currentRow, 2);
  Press(Special(0x3B));  // left
  EXPECT_EQ(state.sheet.currentRow, 1);
  Press(Special(0x3D));  // down: C is computed, so nothing
  EXPECT_EQ(state.sheet.currentRow, 1);

  for (InputEvent e : {Key('a'), Key('+'), Special(0x62), Special(0x38)}) {
    Press(e);
    EXPECT_EQ(Value(1), "5");
    EXPECT_EQ(state.sheet.currentRow, 1);
    EXPECT_FALSE(KeyWaiting(m));  // the key was read
  }
  EXPECT_FALSE(state.closeRequested);
  Press(Key(kEscape));
  EXPECT_TRUE(state.closeRequested);
}

// A sheet of computed rows only: there is nothing to edit, so typing never writes over the
// window, and only ESC acts.
TEST_F(CalcKeysTest, WithoutInputRowsOnlyEscActs) {
  state.sheet = ValueSheet{};
  AddRow(state.sheet, {"C", "1+1", "F", "2", 2, 3, ""}, false);
  MoveCursor(m, 5, 4);  // on the bottom frame
  const Machine before = m;
  for (InputEvent e : {Key('7'), Key(kReturn), Key('-'), Special(0x39), Special(0x3E),
                       Special(0x3D), Special(0x37)}) {
    Press(e);
    EXPECT_FALSE(KeyWaiting(m));  // the key was read
    EXPECT_EQ(Value(1), "2");
    EXPECT_EQ(testing::RowBytes(m, 5, 16, 28), testing::RowBytes(before, 5, 16, 28));
    EXPECT_EQ(m.screen.cursorColumn, 5);
    EXPECT_EQ(m.screen.cursorRow, 4);
  }
  EXPECT_FALSE(state.closeRequested);
  Press(Key(kEscape));
  EXPECT_TRUE(state.closeRequested);
}

TEST_F(CalcKeysTest, ReturnsAtOnceWithoutAKey) {
  SectionContext c{m, options, state};
  HandleCalcKey(c);
  EXPECT_EQ(Value(1), "5");
}

}  // namespace
}  // namespace pelmix
