/*
 * Draws the menu window into the text cells of a bare machine and checks the resulting bytes,
 * glyphs and attributes, without running the selection loop. Tests change the options, window or
 * catalogue first and then draw, and the view picks the changes up although it was built before
 * them. The window opens at row 5, column 10: the title line is in row T, entry i in row T + i,
 * and the bottom line follows the last entry. Across, the frame stands in L and L + 33, the text
 * in L + 1 to L + 32, and a blank in L + 34.
 */
#include <gtest/gtest.h>

#include <string>

#include "menu/menu.h"
#include "support/catalogue.h"
#include "support/screen.h"

namespace pelmix {
namespace {

using enum testing::EntryKind;
using testing::Entry;
using testing::Padded;
using testing::RowBytes;
using testing::RowText;

// Two bytes that fill a single column, so a row's byte string can be longer than the number of
// columns it covers.
const std::string kHorizontal = "\x86\x43";

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// The view is declared last because it is initialised from the four members before it. SetUp
// places the window directly, so these results do not depend on the pointer.
struct DrawFixture : ::testing::Test {
  Machine m;
  LaunchOptions options;
  MenuWindow window;
  Catalogue catalogue;
  MenuView view{m, options, window, catalogue};

  void SetUp() override {
    ConsoleStartup(m);
    window.top = 5;
    window.left = 10;
  }
  // The count is raised before it is used as the index, so entries are numbered from 1 and the
  // first is drawn in row T + 1.
  void Add(const MenuEntry& e) { catalogue.Entry(++catalogue.count) = e; }
  int T() const { return window.top; }
  int L() const { return window.left; }
};

TEST_F(DrawFixture, WindowLinesAreTheExactByteSequences) {
  Add(Entry(kBatch, "X.BAT", "plain batch"));
  Add(Entry(kNote, "X.BAT", "with a note"));
  Add(Entry(kCalculator, "X.BAT", "calculator"));
  Add(Entry(kDirectory, "SUB", "a directory"));
  window.currentTitle = std::string(30, 'T');
  DrawWindow(view);

  // The title of 30 bytes starts right after the corner and closes in column L + 32.
  EXPECT_EQ(RowBytes(m, T(), L(), L() + 34),
            "\x86\x4F\x86\x98" + std::string(30, 'T') + "\x86\x99\x86\x53 ");
  EXPECT_EQ(RowBytes(m, T() + 1, L(), L() + 34), "\x86\x45" + Padded("plain batch") + "\x86\x45 ");
  EXPECT_EQ(RowBytes(m, T() + 2, L(), L() + 34), "\x86\x5F" + Padded("with a note") + "\x86\x67 ");
  EXPECT_EQ(RowBytes(m, T() + 3, L(), L() + 34), "\x86\x60" + Padded("calculator") + "\x86\x68 ");
  EXPECT_EQ(RowBytes(m, T() + 4, L(), L() + 34), "\x85\xA3" + Padded("a directory") + "\x85\xA3 ");
  EXPECT_EQ(RowBytes(m, T() + 5, L(), L() + 34), "\x86\x57[L:\x8A\x6D\x92\xE8]" + kHorizontal +
                                                     "< Pelmix 2.0 >" + kHorizontal +
                                                     "[R:\x92\x8D\x8E\xDF]\x86\x5B ");
  // Nothing outside the window.
  EXPECT_EQ(RowBytes(m, T() - 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(RowBytes(m, T() + 6, 1, 80), std::string(80, ' '));
  EXPECT_EQ(RowBytes(m, T() + 2, L() + 35, 80), std::string(80 - L() - 34, ' '));

  // Frame and title in the frame colours, descriptions in the entry colours, none highlighted.
  EXPECT_EQ(CellAt(m, L(), T()).attr, (CellAttr{3, false, false, false}));
  EXPECT_EQ(CellAt(m, L() + 5, T()).attr.colour, 3);
  EXPECT_EQ(CellAt(m, L(), T() + 3).attr.colour, 3);
  EXPECT_EQ(CellAt(m, L() + 33, T() + 3).attr.colour, 3);
  EXPECT_EQ(CellAt(m, L() + 1, T() + 3).attr, (CellAttr{15, false, false, false}));
  EXPECT_EQ(CellAt(m, L() + 32, T() + 4).attr.colour, 15);
  EXPECT_EQ(CellAt(m, L() + 20, T() + 5).attr.colour, 3);
}

TEST_F(DrawFixture, EmptyTitleAndEmptyCatalogue) {
  DrawWindow(view);
  // With no title the two marks meet in the middle: 15 line cells fill L + 1 to L + 15, the marks
  // take L + 16 and L + 17, and 15 more cells reach L + 32.
  EXPECT_EQ(RowText(m, T(), L(), L() + 34),
            "┌" + Repeat("─", 15) + "《》" + Repeat("─", 15) + "┐ ");
  EXPECT_EQ(CellAt(m, L() + 16, T()).trail, 0x98);
  EXPECT_EQ(CellAt(m, L() + 17, T()).trail, 0x99);
  // The bottom line follows the top line directly.
  EXPECT_EQ(RowText(m, T() + 1, L(), L()), "└");
  EXPECT_EQ(RowBytes(m, T() + 2, 1, 80), std::string(80, ' '));
}

TEST_F(DrawFixture, TitlePositionFollowsItsLength) {
  for (int b : {0, 1, 2, 7, 29, 30}) {
    ConsoleStartup(m);
    DrawTopLine(view, std::string(static_cast<std::size_t>(b), 'a'), 2, true);
    // The opening mark's column, rounded down. For 7 bytes (32 - 7) / 2 is 12, so the marks stand
    // in L + 12 and L + 20, leaving 11 line cells on the left and 12 on the right; 30 bytes put
    // them in L + 1 and L + 32.
    const int start = L() + (32 - b) / 2;
    EXPECT_EQ(CellAt(m, start, T()).trail, 0x98) << b;
    EXPECT_EQ(CellAt(m, start + b + 1, T()).trail, 0x99) << b;
    // The title in the given colours, the frame around it in the frame colours.
    EXPECT_EQ(CellAt(m, start, T()).attr, (CellAttr{2, false, true, false})) << b;
    EXPECT_EQ(CellAt(m, L(), T()).attr, (CellAttr{3, false, false, false})) << b;
  }
}

TEST_F(DrawFixture, TitleCutInsideACharacterKeepsItsClosingMark) {
  // 29 bytes and the lead byte of a character that did not fit.
  const std::string title = std::string(29, 'a') + "\x82";
  // The text fills L + 2 to L + 31, with the lone lead byte last. If that byte were paired with
  // the first byte of the closing mark, the mark would be lost and the corner would shift.
  DrawTopLine(view, title, 3, false);
  EXPECT_EQ(CellAt(m, L() + 32, T()).kind, CellKind::kNarrowPair);
  EXPECT_EQ(CellAt(m, L() + 32, T()).trail, 0x99);
  EXPECT_EQ(RowText(m, T(), L() + 33, L() + 34), "┐ ");
}

TEST_F(DrawFixture, DescriptionCutInsideACharacterIsFollowedByTheFrame) {
  Add(Entry(kBatch, "X.BAT", std::string(31, 'd') + "\x88"));
  DrawWindow(view);
  // The lead byte is byte 32 of the description, in L + 32, right before the frame. The frame must
  // not be taken as its second half; what L + 32 itself shows is left open.
  EXPECT_EQ(RowText(m, T() + 1, L() + 33, L() + 34), "│ ");
  EXPECT_EQ(RowBytes(m, T() + 1, L() + 1, L() + 31), std::string(31, 'd'));
}

TEST_F(DrawFixture, CursorMovingBytesStayInsideTheirLine) {
  // A carriage return, backspaces, a bell and a line feed show as blanks; 0x0D after a lead
  // byte is that character's second byte.
  Add(Entry(kBatch, "X.BAT", std::string("ab\rcd\b\b\x07\nef\x88\x0D") + std::string(19, 'g')));
  window.currentTitle = std::string_view("T\b\b\rU", 5);
  DrawWindow(view);
  // The literal is split after the frame bytes because the letters a and b are hexadecimal digits
  // and would otherwise be read as part of the preceding escape.
  EXPECT_EQ(RowBytes(m, T() + 1, L(), L() + 34),
            "\x86\x45"
            "ab cd    ef\x88\x0D" +
                std::string(19, 'g') + "\x86\x45 ");
  EXPECT_EQ(RowText(m, T(), L() + 12, L() + 20), "─《T   U》─");
  // A carriage return or backspace that was carried out would send later text to the left of the
  // window, so those columns are checked in all 25 rows.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowBytes(m, row, 1, L() - 1), std::string(static_cast<std::size_t>(L() - 1), ' '))
        << row;
  }
}

TEST_F(DrawFixture, UnderlineEveryStepthEntryOnly) {
  options.underlineOn = true;
  options.underlineStep = 3;
  for (int i = 1; i <= 7; ++i) Add(Entry(kBatch, "X.BAT", "entry " + std::to_string(i)));
  DrawWindow(view);
  for (int i = 1; i <= 7; ++i) {
    const bool expected = i % 3 == 0;
    EXPECT_EQ(CellAt(m, L() + 1, T() + i).attr.underline, expected) << i;
    // Underlining covers the whole text width, including the padding after a short description,
    // but stops at the frame.
    EXPECT_EQ(CellAt(m, L() + 32, T() + i).attr.underline, expected) << i;
    EXPECT_FALSE(CellAt(m, L(), T() + i).attr.underline) << i;
    EXPECT_FALSE(CellAt(m, L() + 33, T() + i).attr.underline) << i;
  }
  EXPECT_FALSE(m.screen.attr.underline);
}

TEST_F(DrawFixture, ColoursAndReverseFromTheOptions) {
  options.frameColour = 5;
  options.frameReverse = true;
  options.entryColour = 14;
  options.entryReverse = true;
  Add(Entry(kBatch, "X.BAT", "one"));
  DrawWindow(view);
  // The third field of CellAttr is the reverse flag. With one entry the bottom line is in row T +
  // 2.
  EXPECT_EQ(CellAt(m, L(), T()).attr, (CellAttr{5, false, true, false}));
  EXPECT_EQ(CellAt(m, L() + 20, T() + 2).attr, (CellAttr{5, false, true, false}));
  EXPECT_EQ(CellAt(m, L() + 1, T() + 1).attr, (CellAttr{14, false, true, false}));
  // DrawRowFrame leaves the entry colours set.
  EXPECT_EQ(m.screen.attr.colour, 14);
}

TEST_F(DrawFixture, EraseBlanksEveryCellOfTheWindow) {
  for (int i = 1; i <= 3; ++i) Add(Entry(kBatch, "X.BAT", "entry"));
  // Something in the last column before the window opens.
  for (int row = T(); row <= T() + 4; ++row) {
    // Column L + 34 belongs to the window although it only shows a blank: drawing must overwrite
    // the X there, and erasing must leave it empty.
    MoveCursor(m, L() + 34, row);
    WriteText(m, "X");
  }
  options.frameReverse = true;
  DrawWindow(view);
  EXPECT_EQ(RowBytes(m, T() + 2, L() + 34, L() + 34), " ");
  EraseWindow(view);
  for (int row = T(); row <= T() + 4; ++row) {
    EXPECT_EQ(RowBytes(m, row, 1, 80), std::string(80, ' ')) << row;
    // A reversed blank still reads as a space in RowBytes, so the attribute is checked too. In the
    // title and bottom lines this column held a reversed frame cell.
    EXPECT_FALSE(CellAt(m, L() + 3, row).attr.reverse) << row;
  }
}

TEST_F(DrawFixture, LinesBelowTheConsoleAreLeftOut) {
  // 22 entries fill rows 2 to 25, but with the function-key line shown there is no row 25.
  SetFunctionKeyLine(m, true);
  // The title takes row 2, the entries rows 3 to 24, and the bottom line would fall in row 25. It
  // must be left out without wrapping, scrolling or spilling into another row, and erasing must
  // cope with the same missing row.
  window.top = 2;
  for (int i = 1; i <= 22; ++i) Add(Entry(kBatch, "X.BAT", "entry " + std::to_string(i)));
  DrawWindow(view);
  EXPECT_EQ(RowBytes(m, 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(RowText(m, 24, L(), L() + 34), "│" + Padded("entry 22") + "│ ");
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(RowBytes(m, row, 1, L() - 1), std::string(L() - 1, ' ')) << row;
    EXPECT_EQ(RowBytes(m, row, L() + 35, 80), std::string(80 - L() - 34, ' ')) << row;
  }
  EraseWindow(view);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowBytes(m, row, 1, 80), std::string(80, ' '));
}

}  // namespace
}  // namespace pelmix
