#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/calculator.h"
#include "console/keys.h"
#include "support/front_end.h"
#include "support/screen.h"
#include "support/sheet.h"

namespace pelmix {
namespace {

using testing::AddRow;
using testing::Button;
using testing::Key;
using testing::kRight;
using testing::PostingEach;
using testing::RowBytes;
using testing::RowText;
using testing::ScriptedFrontEnd;

const std::vector<InputEvent> kRightClick = {Button(kRight, true), Button(kRight, false)};

class SectionWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleStartup(m);
    SetCursorMode(m, 2);  // hidden, as the launcher leaves it
  }

  // A note of these lines; rows are added with AddRow before Fit.
  void Note(const std::vector<std::string>& lines, std::string_view description, bool calc) {
    state.comments = CommentLines{};
    for (const std::string& line : lines) state.comments.Line(++state.comments.count) = line;
    state.description = description;
    state.isCalculator = calc;
    state.sheet = ValueSheet{};
  }
  int Fit() {
    PlaceRows(state, state.comments.count);
    return FitCommentLines(state, state.comments.count);
  }
  // Runs the window; the observer feeds one batch per wait.
  void Run(std::vector<std::vector<InputEvent>> batches) {
    observer = std::make_unique<ScriptedFrontEnd>(PostingEach(batches));
    m.frontEnd = observer.get();
    int w = Fit();
    SectionContext c{m, options, state};
    RunSectionWindow(c, state.comments.count, w);
    m.frontEnd = nullptr;
  }
  const Machine& Seen(std::size_t i) const { return observer->seen.at(i); }

  Machine m;
  LaunchOptions options;
  CalculatorState state;
  std::unique_ptr<ScriptedFrontEnd> observer;
};

TEST(SectionTopRow, FollowsTheCursorAndKeepsTheBottomFrameAboveRow25) {
  struct Case {
    int cursorRow, n, top;
  };
  for (Case c : {Case{1, 21, 2}, Case{12, 21, 2}, Case{25, 21, 2}, Case{20, 5, 18}, Case{3, 5, 4},
                 Case{1, 0, 2}, Case{25, 0, 23}}) {
    EXPECT_EQ(SectionTopRow(c.cursorRow, c.n), c.top) << c.cursorRow << " " << c.n;
  }
}

TEST_F(SectionWindowTest, DrawsFrameTitleAndLinesInTheirColours) {
  Note({"abc", "de"}, "Note  ", false);
  Run({kRightClick});
  const Machine& s = Seen(0);
  // Cursor on row 1: the window starts on row 2, W = 4 + 6 = 10 cells.
  EXPECT_EQ(s.screen.windowLeft, 16);
  EXPECT_EQ(s.screen.windowTop, 2);
  EXPECT_EQ(s.screen.windowRight, 28);
  EXPECT_EQ(s.screen.windowBottom, 5);
  EXPECT_EQ(RowText(s, 2, 16, 28), "┌《 Note 》┐ ");
  EXPECT_EQ(RowText(s, 3, 16, 28), "│abc       │ ");
  EXPECT_EQ(RowText(s, 4, 16, 28), "│de        │ ");
  EXPECT_EQ(RowText(s, 5, 16, 28), "└────[R:閉]┘ ");
  EXPECT_EQ(CellAt(s, 16, 3).attr.colour, 5);   // frame
  EXPECT_EQ(CellAt(s, 17, 3).attr.colour, 14);  // note text
  EXPECT_EQ(CellAt(s, 27, 3).attr.colour, 5);
  EXPECT_EQ(CellAt(s, 20, 2).attr.colour, 5);  // title
  EXPECT_FALSE(s.screen.cursorShown);          // only a calculator shows the cursor

  // Closed: the text under it is blank, the whole screen is the window again.
  EXPECT_EQ(RowBytes(m, 3, 16, 28), std::string(13, ' '));
  EXPECT_EQ(m.screen.windowTop, 1);
  EXPECT_EQ(m.screen.windowBottom, 25);
  EXPECT_FALSE(m.screen.cursorShown);
}

TEST_F(SectionWindowTest, OpensBelowTheCursorRowWithinTheScreen) {
  Note({"1", "2", "3", "4", "5"}, "", false);
  MoveCursor(m, 1, 20);
  Run({kRightClick});
  const Machine& s = Seen(0);
  EXPECT_EQ(s.screen.windowTop, 18);
  EXPECT_EQ(s.screen.windowBottom, 24);
  EXPECT_EQ(RowText(s, 18, 16, 16), "┌");
  EXPECT_EQ(RowText(s, 24, 16, 16), "└");
  EXPECT_EQ(RowBytes(s, 17, 16, 16), " ");
  EXPECT_EQ(RowBytes(s, 25, 16, 16), " ");
}

TEST_F(SectionWindowTest, AnEmptyNoteShowsTwoFrameLines) {
  Note({}, "", false);
  Run({kRightClick});
  const Machine& s = Seen(0);
  EXPECT_EQ(s.screen.windowTop, 2);
  EXPECT_EQ(s.screen.windowBottom, 3);
  // The narrowest window still holds its bottom line: W = 8.
  EXPECT_EQ(s.screen.windowRight, 16 + 8 + 2);
  EXPECT_EQ(RowText(s, 3, 16, 26), "└──[R:閉]┘ ");
  EXPECT_EQ(RowText(s, 2, 16, 26), "┌《  》──┐ ");
}

TEST_F(SectionWindowTest, ShowsValuesAtTheirNamesAndTheCursorOnRowOne) {
  Note({"A   yen", "x T", "abcdefghijklmn Z"}, "Calc", true);
  AddRow(state.sheet, {"A", "A", "F", "12"}, true);
  AddRow(state.sheet, {"T", "A*2", "F", ""}, false);
  AddRow(state.sheet, {"Z", "1/4", "F", ""}, false);
  AddRow(state.sheet, {"Q", "1", "F", ""}, false);  // named nowhere: not shown
  Run({kRightClick});
  const Machine& s = Seen(0);
  // W = 16 (the longest line); window columns 16 .. 34. Three blanks cover each name.
  EXPECT_EQ(RowBytes(s, 3, 17, 23), "12  yen");
  EXPECT_EQ(CellAt(s, 17, 3).attr.colour, 15);  // input value
  EXPECT_EQ(CellAt(s, 21, 3).attr.colour, 14);
  EXPECT_EQ(RowBytes(s, 4, 17, 21), "x 24 ");
  EXPECT_EQ(CellAt(s, 19, 4).attr.colour, 14);  // computed value
  // Values are not clipped: Z's value runs on over the frame and wraps onto the next row.
  EXPECT_EQ(RowBytes(s, 5, 32, 34), "0.2");
  EXPECT_EQ(RowBytes(s, 6, 16, 17), "5<");
  EXPECT_TRUE(s.screen.cursorShown);
  EXPECT_EQ(s.screen.cursorColumn, 2);
  EXPECT_EQ(s.screen.cursorRow, 2);
  EXPECT_EQ(state.sheet.currentRow, 1);
}

TEST_F(SectionWindowTest, AWideValueStopsBeforeTheLastCellAndKeepsItsText) {
  Note({"Z"}, "Wide", true);
  AddRow(state.sheet, {"Z", "1234.5", "F40.2", ""}, false);
  Run({kRightClick});
  const Machine& s = Seen(0);
  const std::string value = state.sheet.Row(1).valueText.str();
  // The sheet keeps the whole text, more than the 36 cells left after the name.
  ASSERT_EQ(value, FormatNumber(1234.5, false, "F40.2").str());
  ASSERT_EQ(value.size(), 42u);
  // W = 16: window columns 16 .. 34, rows 2 .. 4. The value wraps at the window's edge and
  // stops before the bottom-right cell, so the window does not scroll.
  EXPECT_EQ(RowText(s, 2, 16, 23), "┌《 Wide");
  EXPECT_EQ(RowBytes(s, 3, 17, 34), value.substr(0, 18));
  EXPECT_EQ(RowBytes(s, 4, 16, 33), value.substr(18, 18));
  EXPECT_EQ(RowBytes(s, 4, 34, 34), " ");
  EXPECT_EQ(s.screen.windowTop, 2);
}

TEST_F(SectionWindowTest, TheFieldOfAWideValueStopsBeforeTheLastCellAndKeepsItsText) {
  Note({"Z"}, "Wide", true);
  AddRow(state.sheet, {"Z", "Z", "F40.2", "1234.5"}, true);
  // RETURN edits the value as it stands; RETURN again keeps it.
  Run({{Key(0x0D)}, {Key(0x0D)}, kRightClick});
  const std::string value = FormatNumber(1234.5, false, "F40.2").str();
  ASSERT_EQ(value.size(), 42u);
  // The field, open: the same cells as the value, and no further, so the window does not scroll.
  const Machine& s = Seen(1);
  EXPECT_EQ(RowText(s, 2, 16, 23), "┌《 Wide");
  EXPECT_EQ(RowBytes(s, 3, 17, 34), value.substr(0, 18));
  EXPECT_EQ(RowBytes(s, 4, 16, 33), value.substr(18, 18));
  EXPECT_EQ(RowBytes(s, 4, 34, 34), " ");
  EXPECT_TRUE(CellAt(s, 33, 4).attr.reverse);
  // The whole text went back into the sheet.
  EXPECT_EQ(state.sheet.Row(1).valueText.str(), value);
  EXPECT_EQ(RowText(Seen(2), 2, 16, 23), "┌《 Wide");
}

TEST_F(SectionWindowTest, EditingARowNamedNowhereAfterACutValueKeepsTheWindow) {
  Note({"Z"}, "Wide", true);
  AddRow(state.sheet, {"A", "A", "F", "1"}, true);  // named nowhere: the cursor stays put
  AddRow(state.sheet, {"Z", "1234.5", "F40.2", ""}, false);
  Run({{Key('5')}, {Key(0x0D)}, kRightClick});
  // Z's value stopped before the last cell and left the cursor there; A is edited from it.
  EXPECT_EQ(CursorColumn(Seen(0)), 19);
  EXPECT_EQ(CursorRow(Seen(0)), 3);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(RowText(Seen(i), 2, 16, 23), "┌《 Wide") << i;
    EXPECT_EQ(RowBytes(Seen(i), 4, 34, 34), " ") << i;
  }
  EXPECT_EQ(state.sheet.Row(1).valueText.str(), "5");
}

TEST_F(SectionWindowTest, LabelAndAValueInTheFirstColumn) {
  Note({"B is"}, "", true);
  AddRow(state.sheet, {"B", "B", "F", "7"}, true);
  Run({kRightClick});
  const Machine& s = Seen(0);
  EXPECT_EQ(RowText(s, 3, 16, 20), "│7  s");
  EXPECT_EQ(CellAt(s, 17, 4).attr.colour, 5);
  // A calculator window is at least 16 cells wide: the label stands beside "[R:閉]".
  EXPECT_EQ(RowText(s, 4, 16, 34), "└<Tallivox>[R:閉]┘ ");
}

TEST_F(SectionWindowTest, CursorMovingBytesInTheNoteAndTitleShowAsBlanks) {
  // A carriage return, backspaces, a bell and a line feed stay in their cells, so the value of
  // X stands where its name does; 0x0D after a lead byte is that character's second byte.
  Note({"ab\rX\b\b\x07\ncd",
        "\x88\x0D"
        "ef"},
       "T\b\rU", true);
  AddRow(state.sheet, {"X", "X", "F", "42"}, true);
  Run({kRightClick});
  const Machine& s = Seen(0);
  // W = 16, a calculator's least width; window columns 16 .. 34, rows 2 .. 5.
  EXPECT_EQ(RowText(s, 2, 16, 36), "┌《 T  U 》──────┐   ");
  EXPECT_EQ(RowText(s, 3, 16, 36), "│ab 42   cd      │   ");
  EXPECT_EQ(RowBytes(s, 4, 16, 36),
            "\x86\x45\x88\x0D"
            "ef            \x86\x45   ");
  // Nothing landed outside the window.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowBytes(s, row, 1, 15), std::string(15, ' ')) << row;
    EXPECT_EQ(RowBytes(s, row, 35, 80), std::string(46, ' ')) << row;
  }
}

TEST_F(SectionWindowTest, SavesClearsAndRestoresTheGraphicsUnderIt) {
  for (int p = 0; p < 3; ++p)
    for (int i = 0; i < kPlaneBytes; ++i)
      m.planes.bytes[p][i] = static_cast<std::uint8_t>(i * 7 + p);
  const auto before = m.planes.bytes;
  Note({"one line"}, "", false);
  Run({kRightClick});
  const Machine& s = Seen(0);
  // Top row 2, N = 1, W = 8: raster lines 13 .. 62, bytes 15 .. 24.
  for (int p = 0; p < 3; ++p) {
    for (int line = 0; line < 400; ++line) {
      for (int b = 0; b < 80; ++b) {
        int i = line * 80 + b;
        std::uint8_t expected = before[p][i];
        if (line >= 13 && line <= 62) {
          if (b == 15) expected &= 0xC0;
          if (b >= 16 && b <= 24) expected = 0;
        }
        ASSERT_EQ(s.planes.bytes[p][i], expected)
            << "plane " << p << " line " << line << " byte " << b;
      }
    }
  }
  EXPECT_EQ(m.planes.bytes, before);
  EXPECT_FALSE(state.savedPlanes.Present());
  EXPECT_EQ(state.savedPlanes.red, nullptr);
  EXPECT_EQ(state.savedPlanes.green, nullptr);
}

TEST_F(SectionWindowTest, RightButtonHeldAtTheOpeningDoesNotCloseIt) {
  Note({"x"}, "", false);
  PostEvent(m, Button(kRight, true));
  Run({{Button(kRight, false)}, kRightClick});
  EXPECT_TRUE(observer->Exhausted());
  EXPECT_EQ(RowText(Seen(1), 2, 16, 16), "┌");
}

TEST_F(SectionWindowTest, EscClosesACalculatorButWaitsForTheMenuInAMouseOnlyNote) {
  Note({"A"}, "", true);
  AddRow(state.sheet, {"A", "A", "F", "1"}, true);
  Run({{Key(0x1B)}});
  EXPECT_TRUE(state.closeRequested);
  EXPECT_TRUE(observer->Exhausted());

  options.menuTakesKeys = false;
  Note({"x"}, "", false);
  Run({{Key(0x1B)}, kRightClick});
  EXPECT_TRUE(observer->Exhausted());
  EXPECT_TRUE(KeyWaiting(m));  // the ESC stays for the menu
}

TEST_F(SectionWindowTest, ANoteClosesWithItsKeysAndDropsTheOthers) {
  using testing::Special;
  for (int close : {0x1B, int{'q'}, 0x0D, int{' '}}) {
    Note({"x"}, "", false);
    // Typed before the closing key: dropped. Typed after it: the menu's.
    Run({{Key('7'), Special(kKeyDownArrow), Key('Q'), Key(static_cast<std::uint8_t>(close)),
          Key('8')}});
    EXPECT_TRUE(observer->Exhausted()) << close;
    EXPECT_TRUE(state.closeRequested);
    ASSERT_TRUE(KeyWaiting(m));
    EXPECT_EQ(ReadKeyCode(m), '8');
    EXPECT_FALSE(KeyWaiting(m));
  }
  // Other keys neither close it nor stay: only the right button ends it then.
  Note({"x"}, "", false);
  Run({{Key('7'), Special(kKeyRightArrow), Key(0x08)}, kRightClick});
  EXPECT_TRUE(observer->Exhausted());
  EXPECT_FALSE(state.closeRequested);
  EXPECT_FALSE(KeyWaiting(m));
}

TEST_F(SectionWindowTest, TheMouseIsNotPolledDuringAnEdit) {
  Note({"A"}, "", true);
  AddRow(state.sheet, {"A", "A", "F", "1"}, true);
  // A click made during the edit has no effect; the window stays until the next click.
  Run({{Key('5')}, kRightClick, {Key(0x0D)}, kRightClick});
  EXPECT_TRUE(observer->Exhausted());
  EXPECT_EQ(state.sheet.Row(1).valueText, "5");
  EXPECT_EQ(RowBytes(Seen(3), 3, 17, 17), "5");

  // A button still held when the edit ends closes the window.
  Note({"A"}, "", true);
  AddRow(state.sheet, {"A", "A", "F", "1"}, true);
  Run({{Key('6')}, {Button(kRight, true)}, {Key(0x0D)}, {Button(kRight, false)}});
  EXPECT_TRUE(observer->Exhausted());
  EXPECT_EQ(state.sheet.Row(1).valueText, "6");
}

}  // namespace
}  // namespace pelmix
