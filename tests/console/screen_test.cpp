// The text screen: windows, the cursor, writing with wrapping and two-cell characters,
// attributes, STOP, and the text-memory word.
#include "support/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/exits.h"
#include "support/front_end.h"
#include "text/exit.h"

namespace pelmix {
namespace {

using pelmix::testing::ExitCodeOf;
using pelmix::testing::ExitTrap;
using pelmix::testing::Key;
using pelmix::testing::RowText;
using pelmix::testing::Stop;

// The cursor fields count from 1 within the window, while the checked row and columns are
// absolute. A case looks at one row only, so a text that touches two rows needs two cases, as
// WideAtLastColumn and WideAtLastColumnNextRow show.
struct WriteCase {
  const char* name;
  int x1, y1, x2, y2;  // window
  int column, row;     // cursor before, within the window
  std::string text;
  int checkRow;     // absolute row shown
  int first, last;  // absolute columns shown
  const char* shown;
  int cursorColumn, cursorRow;  // after, within the window
};

class WriteTextTable : public ::testing::TestWithParam<WriteCase> {};

// SetWindow puts the cursor back to column 1, row 1, so the start position must be set after it.
TEST_P(WriteTextTable, PlacesCellsAndCursor) {
  const WriteCase& c = GetParam();
  Machine m;
  SetWindow(m, c.x1, c.y1, c.x2, c.y2);
  MoveCursor(m, c.column, c.row);
  WriteText(m, c.text);
  EXPECT_EQ(RowText(m, c.checkRow, c.first, c.last), c.shown);
  EXPECT_EQ(CursorColumn(m), c.cursorColumn);
  EXPECT_EQ(CursorRow(m), c.cursorRow);
}

// In WrapsAtWindowEdge the window is five columns wide (10-14): "abcde" fills row 3, "fg" lands in
// columns 10-11 of row 4, and the cursor ends at column 3, row 2 of the window. The shown range
// 9-15 takes in one column on either side, which must stay blank. The name of a case becomes part
// of the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Console, WriteTextTable,
    ::testing::Values(
        WriteCase{"Plain", 1, 1, 80, 25, 3, 2, "abc", 2, 1, 6, "  abc ", 6, 2},
        WriteCase{"WrapsAtWindowEdge", 10, 3, 14, 6, 1, 1, "abcdefg", 4, 9, 15, " fg    ", 3, 2},
        WriteCase{"EdgeFilledMovesToNextRow", 10, 3, 14, 6, 1, 1, "abcde", 3, 10, 14, "abcde", 1,
                  2},
        // A two-cell character that would start in the last column leaves it blank.
        WriteCase{"WideAtLastColumn", 10, 3, 14, 6, 4, 1, "x\x82\xa0", 3, 10, 14, "   x ", 3, 2},
        WriteCase{"WideAtLastColumnNextRow", 10, 3, 14, 6, 4, 1, "x\x82\xa0", 4, 10, 14, "あ   ", 3,
                  2},
        WriteCase{"WideFitsExactly", 10, 3, 14, 6, 4, 1, "\x82\xa0", 3, 10, 14, "   あ", 1, 2},
        // One-cell double-byte codes: the frame codes and the rest of 0x8540-0x869E.
        WriteCase{"FrameCodesOneCell", 1, 1, 80, 25, 1, 1, "\x86\x4f\x86\x43\x86\x53", 1, 1, 4,
                  "┌─┐ ", 4, 1},
        WriteCase{"NarrowRangeEnds", 1, 1, 80, 25, 1, 1, "\x85\x40\x86\x9e\x86\x9f", 1, 1, 4,
                  "!―  ", 5, 1},
        // A lone lead byte at the end takes one cell; inside a text it pairs with any byte.
        WriteCase{"LoneLeadAtEnd", 1, 1, 80, 25, 1, 1, "ab\x82", 1, 1, 4, "ab▃ ", 4, 1},
        WriteCase{"LeadPairsWithBlank", 1, 1, 80, 25, 1, 1, "\x82 z", 1, 1, 4, "〓z ", 4, 1},
        WriteCase{"HalfWidthKatakana", 1, 1, 80, 25, 1, 1, "\xb1\xb2", 1, 1, 2, "ｱｲ", 3, 1},
        WriteCase{"CarriageReturnAndLineFeed", 1, 1, 80, 25, 5, 1, "ab\r\ncd", 2, 1, 3, "cd ", 3,
                  2},
        WriteCase{"BackspaceMovesLeft", 1, 1, 80, 25, 1, 1, "ab\bc", 1, 1, 3, "ac ", 3, 1},
        // Writing past the window's last row scrolls the window, and only the window.
        WriteCase{"ScrollsWindow", 10, 3, 14, 4, 1, 2, "12345678", 3, 9, 15, " 12345 ", 4, 2}),
    [](const auto& test) { return std::string(test.param.name); });

// Row 1 is written while the window is still the full screen. In the window, "abcd" and "efgh"
// fill rows 2 and 3; the scroll drops "abcd", moves "efgh" up to row 2 and leaves a blank row for
// "ij".
TEST(WriteText, ScrollKeepsOutsideAndBlanksNewRow) {
  Machine m;
  WriteText(m, "outside");
  SetWindow(m, 3, 2, 6, 3);
  WriteText(m, "abcdefghij");  // two rows of four, then a scroll
  EXPECT_EQ(RowText(m, 1, 1, 8), "outside ");
  EXPECT_EQ(RowText(m, 2, 3, 6), "efgh");
  EXPECT_EQ(RowText(m, 3, 3, 6), "ij  ");
}

// A two-cell character occupies a left-half and a right-half cell. Overwriting either one must
// blank the other: う at column 2 covers columns 2-3, so columns 1 and 4 turn blank.
TEST(WriteText, OverwritingOneHalfBlanksTheOther) {
  struct Case {
    int column;
    std::string text;
    const char* shown;  // columns 1-6 after "あい" was written at column 1
  } cases[] = {
      {1, "x", "x い  "},         // left half
      {2, "x", " xい  "},         // right half
      {2, "\x82\xa4", " う   "},  // う across both: あ and い each lose a half
      {3, "\x86\x43", "あ─   "},  // a one-cell code over a left half
  };
  for (const Case& c : cases) {
    Machine m;
    WriteText(m, "\x82\xa0\x82\xa2");
    MoveCursor(m, c.column, 1);
    WriteText(m, c.text);
    EXPECT_EQ(RowText(m, 1, 1, 6), c.shown) << c.column << " " << c.text;
    // The cell kinds are checked as well as the text, and in both directions, since either half
    // could be the one left behind.
    for (int col = 1; col <= 6; ++col) {  // no half is left without its partner
      const Cell& cell = CellAt(m, col, 1);
      if (cell.kind == CellKind::kLeftHalf) {
        EXPECT_EQ(CellAt(m, col + 1, 1).kind, CellKind::kRightHalf);
      }
      if (cell.kind == CellKind::kRightHalf) {
        EXPECT_EQ(CellAt(m, col - 1, 1).kind, CellKind::kLeftHalf);
      }
    }
  }
}

// A two-cell character can never fit here, so moving on until it fits would not end. It is given
// up after one blank cell and one row step, and "z" follows in row 2.
TEST(WriteText, WindowOfOneColumnNeverHangsOnWideCharacters) {
  Machine m;
  SetWindow(m, 5, 1, 5, 3);
  WriteText(m, "\x82\xa0z");
  EXPECT_EQ(RowText(m, 1, 5, 5), " ");
  EXPECT_EQ(RowText(m, 2, 5, 5), "z");
}

// A window is taken whole or not at all: a refused call leaves both the old window and the cursor
// as they were. A single cell is a valid window, and with the function key line on, row 25 is out
// of reach.
TEST(Window, SetWindowValidatesAndHomesTheCursor) {
  struct Case {
    int x1, y1, x2, y2;
    bool fkeyLine;
    bool accepted;
  } cases[] = {
      {1, 1, 80, 25, false, true},  {16, 5, 40, 9, false, true},  {5, 5, 5, 5, false, true},
      {0, 1, 80, 25, false, false}, {1, 0, 80, 25, false, false}, {1, 1, 81, 25, false, false},
      {1, 1, 80, 26, false, false}, {10, 1, 9, 25, false, false}, {1, 10, 80, 9, false, false},
      {1, 1, 80, 25, true, false},  {1, 1, 80, 24, true, true},
  };
  for (const Case& c : cases) {
    Machine m;
    // This comes before the first window because switching the line on also changes the window's
    // bottom row.
    SetFunctionKeyLine(m, c.fkeyLine);
    SetWindow(m, 2, 2, 20, 10);
    // Neither the home position nor a default, so that both homing and an unchanged cursor can be
    // told apart.
    MoveCursor(m, 3, 4);
    SetWindow(m, c.x1, c.y1, c.x2, c.y2);
    if (c.accepted) {
      EXPECT_EQ(std::make_tuple(m.screen.windowLeft, m.screen.windowTop, m.screen.windowRight,
                                m.screen.windowBottom),
                std::make_tuple(c.x1, c.y1, c.x2, c.y2));
      EXPECT_EQ(std::make_pair(CursorColumn(m), CursorRow(m)), std::make_pair(1, 1));
    } else {
      EXPECT_EQ(std::make_tuple(m.screen.windowLeft, m.screen.windowTop, m.screen.windowRight,
                                m.screen.windowBottom),
                std::make_tuple(2, 2, 20, 10))
          << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
      EXPECT_EQ(std::make_pair(CursorColumn(m), CursorRow(m)), std::make_pair(3, 4));
    }
  }
}

TEST(Window, MoveCursorOutsideTheWindowIsIgnored) {
  Machine m;
  SetWindow(m, 11, 6, 20, 10);  // 10 columns, 5 rows
  MoveCursor(m, 4, 3);
  // Columns 1-10 and rows 1-5 are valid. One bad coordinate voids the whole call: in {11, 1} the
  // valid row 1 is not applied either.
  for (auto [c, r] : {std::pair{0, 1}, {1, 0}, {11, 1}, {1, 6}, {-1, -1}, {0, 0}}) {
    MoveCursor(m, c, r);
    EXPECT_EQ(std::make_pair(CursorColumn(m), CursorRow(m)), std::make_pair(4, 3));
  }
  MoveCursor(m, 10, 5);
  EXPECT_EQ(std::make_pair(CursorColumn(m), CursorRow(m)), std::make_pair(10, 5));
}

TEST(Window, ClearWindowBlanksInCurrentAttribute) {
  Machine m;
  // Exactly 160 characters, so rows 1 and 2 are full and every blank found later comes from the
  // clearing.
  WriteText(m, std::string(80, 'x') + std::string(80, 'y'));
  MoveCursor(m, 9, 2);
  WriteText(m, "\x82\xa0");  // columns 9-10 of row 2, cut by the window below
  SetWindow(m, 10, 2, 20, 2);
  SetTextColor(m, 5);
  SetReverse(m, 0x200);
  MoveCursor(m, 4, 1);
  ClearWindow(m);
  // Twelve blanks for a window of eleven columns (10-20): clearing column 10 takes away the right
  // half of あ, so its left half in column 9 goes blank too, although it lies outside.
  EXPECT_EQ(RowText(m, 2, 8, 22), "y" + std::string(12, ' ') + "yy");
  EXPECT_EQ(CellAt(m, 15, 2).attr, (CellAttr{5, false, true, false}));
  EXPECT_EQ(CellAt(m, 21, 2).attr, CellAttr{});
  EXPECT_EQ(RowText(m, 1, 10, 12), "xxx");
  EXPECT_EQ(std::make_pair(CursorColumn(m), CursorRow(m)), std::make_pair(1, 1));
}

TEST(Attributes, ColourReverseUnderlineAndBlink) {
  struct Case {
    int colour;
    std::uint8_t expected;
    bool blink;
  } cases[] = {
      {0, 0, false},  {15, 15, false}, {5, 5, false},     {0x100, 0, true},  {0x10F, 15, true},
      {16, 3, false}, {-1, 3, false},  {0x110, 3, false}, {0x200, 3, false}, {0xFF, 3, false},
  };
  for (const Case& c : cases) {
    Machine m;
    // Colour 3 is set first so that a refused value shows by leaving it in place. Accepted are
    // 0-15, alone or with 0x100 for blinking: 0x10F gives colour 15 with blink.
    SetTextColor(m, 3);
    SetTextColor(m, c.colour);
    WriteText(m, "a");
    EXPECT_EQ(CellAt(m, 1, 1).attr.colour, c.expected) << c.colour;
    EXPECT_EQ(CellAt(m, 1, 1).attr.blink, c.blink) << c.colour;
  }
  Machine m;
  EXPECT_FALSE(ReverseIsOn(m));
  SetReverse(m, 0x200);
  SetUnderline(m, 0x400);
  EXPECT_TRUE(ReverseIsOn(m));
  WriteText(m, "a");
  // Attributes belong to the cell from the moment it is written; switching them off affects "b"
  // but not the "a" already on the screen.
  SetReverse(m, 0);
  SetUnderline(m, 0);
  WriteText(m, "b");
  EXPECT_TRUE(CellAt(m, 1, 1).attr.reverse);
  EXPECT_TRUE(CellAt(m, 1, 1).attr.underline);
  EXPECT_EQ(CellAt(m, 2, 1).attr, (CellAttr{7, false, false, false}));
  EXPECT_FALSE(ReverseIsOn(m));
}

TEST(Attributes, CursorModeAndRows) {
  Machine m;
  SetCursorMode(m, 2);
  EXPECT_FALSE(m.screen.cursorShown);
  SetCursorMode(m, 1);
  EXPECT_FALSE(m.screen.cursorShown);
  SetCursorMode(m, 3);
  EXPECT_TRUE(m.screen.cursorShown);
  EXPECT_EQ(ConsoleRows(m), 25);
  SetFunctionKeyLine(m, true);
  EXPECT_EQ(ConsoleRows(m), 24);
  EXPECT_EQ(m.screen.windowBottom, 24);
  EXPECT_NE(DosMajorVersion(m), 3);
}

// Moving the cursor and setting the colour do not end the program. The write does: "^C" appears at
// the cursor in place of the text, the cursor goes to the start of the next row, and the exit code
// is 255.
TEST(Stop, EndsAtNextScreenWriteAfterCaretC) {
  const ExitTrap trap;
  Machine m;
  MoveCursor(m, 5, 3);
  PostEvent(m, Stop());
  MouseRead(m);  // the key is noticed, but nothing happens yet
  MoveCursor(m, 7, 3);
  SetTextColor(m, 2);
  EXPECT_EQ(ExitCodeOf([&] { WriteText(m, "never"); }), 255);
  EXPECT_EQ(RowText(m, 3, 7, 12), "^C    ");
  EXPECT_EQ(std::make_pair(CursorColumn(m), CursorRow(m)), std::make_pair(1, 4));
}

// STOP goes ahead of keys typed before it: the waiting 'a' is not returned.
TEST(Stop, EndsAtNextKeyRead) {
  const ExitTrap trap;
  Machine m;
  PostEvent(m, Key('a'));
  PostEvent(m, Stop());
  EXPECT_EQ(ExitCodeOf([&] { ReadKeyCode(m); }), 255);
  EXPECT_EQ(RowText(m, 1, 1, 2), "^C");
}

// Each cell is a 16-bit word, low byte first. Row 5, column 10 is cell 4 * 80 + 9 = 329, at byte
// 658, so the odd offset 0x293 (659) takes the high byte of that cell as its low byte and the low
// byte of the next cell as its high byte. For "ab" that is 0x00 and 0x62, giving 0x6200.
TEST(TextMemory, WordAt0293hFromCellsOfRow5) {
  struct Case {
    const char* host;  // written at row 5, column 10
    std::uint16_t word;
  } cases[] = {
      {"", 0x2000},           // blank screen
      {"a ", 0x2000},         // one-byte character, then a blank
      {"ab", 0x6200},         // second cell not blank
      {"\x82\xa0", 0x8422},   // あ (JIS 2422) over both cells
      {"\x86\x43 ", 0x2024},  // a one-cell double-byte code in the first cell
  };
  for (const Case& c : cases) {
    Machine m;
    MoveCursor(m, 10, 5);
    WriteText(m, c.host);
    EXPECT_EQ(TextMemoryWord(m, 0x293), c.word) << c.host;
  }
  Machine m;
  EXPECT_EQ(TextMemoryWord(m, 0), 0x0020);
  // The 2000 cells end at byte 3999, so a word starting there would reach past them; it reads as
  // 0, like a negative offset.
  EXPECT_EQ(TextMemoryWord(m, 3999), 0);  // beyond the last cell
  EXPECT_EQ(TextMemoryWord(m, -2), 0);
}

TEST(Planes, BytesByPlaneAndOffset) {
  Machine m;
  PlaneByte(m, Plane::kBlue, 0) = 1;
  // 80 bytes for each of 400 lines: 80 * 399 + 79 = 31999 is the last byte of a plane.
  PlaneByte(m, Plane::kRed, 80 * 399 + 79) = 2;
  PlaneByte(m, Plane::kGreen, 81) = 3;
  EXPECT_EQ(m.planes.bytes[0][0], 1);
  EXPECT_EQ(m.planes.bytes[1][kPlaneBytes - 1], 2);
  EXPECT_EQ(m.planes.bytes[2][81], 3);
  PlaneByte(m, Plane::kBlue, kPlaneBytes) = 9;  // outside: goes nowhere
  PlaneByte(m, Plane::kBlue, -1) = 9;
  // The 9 stored out of range is not even read back from there, and it has not spilled into the
  // first byte of the next plane, which is checked below.
  EXPECT_EQ(PlaneByte(m, Plane::kBlue, kPlaneBytes), 0);
  EXPECT_EQ(m.planes.bytes[1][0], 0);
}

}  // namespace
}  // namespace pelmix
