#include "calculator/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/front_end.h"
#include "support/screen.h"

namespace pelmix {
namespace {

using testing::Hold;
using testing::Key;
using testing::PostingEach;
using testing::RowBytes;
using testing::ScriptedFrontEnd;
using testing::Special;

const InputEvent kReturn = Key(0x0D);
const InputEvent kEscape = Key(0x1B);
const InputEvent kBackSpace = Key(0x08, 0x0E);
const InputEvent kDel = Special(0x39);
const InputEvent kLeftArrow = Special(0x3B);
const InputEvent kRightArrow = Special(0x3C);

// Types one key each time the field waits, as a person does (a key typed ahead of a deletion
// would be flushed).
std::vector<ScriptedFrontEnd::Step> OneAtATime(const std::vector<InputEvent>& keys) {
  std::vector<std::vector<InputEvent>> batches;
  for (const InputEvent& k : keys) batches.push_back({k});
  return PostingEach(batches);
}

std::string Edit(Machine& m, std::string_view initial, const std::vector<InputEvent>& keys) {
  ScriptedFrontEnd typist(OneAtATime(keys));
  m.frontEnd = &typist;
  LongText result;
  LineInput(m, result, initial);
  m.frontEnd = nullptr;
  return result.str();
}

class LineInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleStartup(m);
    MoveCursor(m, 5, 3);
  }
  Machine m;
};

TEST_F(LineInputTest, KeySequences) {
  const std::string sixty = std::string(30, '1') + std::string(30, '2');
  const std::string dbcs = "\x82\xA0";
  struct Case {
    const char* what;
    std::string initial;
    std::vector<InputEvent> keys;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"RETURN at once keeps the text", "12.5", {kReturn}, "12.5"},
      {"ESC at once empties it", "12.5", {kEscape}, ""},
      {"60 bytes are cut to 50", sixty, {kReturn}, sixty.substr(0, 50)},
      {"a full field drops a digit", sixty, {Key('9'), kReturn}, sixty.substr(0, 50)},
      {"digits and the point append", "", {Key('1'), Key('.'), Key('5'), kReturn}, "1.5"},
      {"a digit inside the text is inserted before the cursor",
       "123",
       {kLeftArrow, kLeftArrow, Key('9'), kReturn},
       "19"
       "23"},
      {"left stops at the first byte",
       "12",
       {kLeftArrow, kLeftArrow, kLeftArrow, Key('0'), kReturn},
       "012"},
      {"right stops after the last byte",
       "12",
       {kLeftArrow, kRightArrow, kRightArrow, Key('3'), kReturn},
       "123"},
      {"BS deletes before the cursor", "123", {kLeftArrow, kBackSpace, kReturn}, "13"},
      {"BS at the first byte does nothing",
       "123",
       {kLeftArrow, kLeftArrow, kLeftArrow, kBackSpace, kReturn},
       "123"},
      {"DEL deletes under the cursor, once per press",
       "1234",
       {kLeftArrow, kLeftArrow, kLeftArrow, kDel, kReturn},
       "134"},
      {"DEL after the last byte deletes nothing", "12", {kDel, kReturn}, "12"},
      {"other keys change nothing",
       "12",
       {Key('a'), Key('-'), Key(','), Key(';'), Key('<'), Special(0x36), Special(0x37),
        Special(0x38), Special(0x3A), Special(0x3D), Special(0x3E), Special(0x3F), Special(0x62),
        Key(0x08), kReturn},
       "12"},
      {"a double-byte character is deleted one byte at a time",
       dbcs + "1",
       {kLeftArrow, kLeftArrow, kBackSpace, kReturn},
       "\xA0"
       "1"},
      {"ESC after edits empties the text", "12", {Key('3'), kEscape}, ""},
  };
  for (const Case& c : cases) {
    Machine fresh;
    ConsoleStartup(fresh);
    MoveCursor(fresh, 5, 3);
    EXPECT_EQ(Edit(fresh, c.initial, c.keys), c.expected) << c.what;
  }
}

TEST_F(LineInputTest, DigitTypedWhileDelIsHeldDeletesInstead) {
  // DEL goes down with the cursor on "2"; the 7 typed meanwhile deletes the "2" and is not
  // inserted; once DEL is up the 8 goes in.
  std::vector<InputEvent> events = {kLeftArrow, kLeftArrow,        kLeftArrow, Hold(0x39, true),
                                    Key('7'),   Hold(0x39, false), Key('8'),   kReturn};
  EXPECT_EQ(Edit(m, "1234", events), "1834");
}

// Columns of row 3 whose cells differ between two screens, and whether another row differs.
std::vector<int> ChangedColumns(const decltype(TextScreen::cells)& a,
                                const decltype(TextScreen::cells)& b, bool& otherRows) {
  std::vector<int> columns;
  otherRows = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (i / 80 + 1 == 3) {
      columns.push_back(static_cast<int>(i % 80) + 1);
    } else {
      otherRows = true;
    }
  }
  return columns;
}

TEST_F(LineInputTest, AKeystrokeRedrawsOnlyWhatChanged) {
  for (int row = 1; row <= 5; ++row) {
    MoveCursor(m, 1, row);
    WriteText(m, std::string(80, 'x').substr(0, row == 5 ? 79 : 80));
  }
  MoveCursor(m, 5, 3);
  ScriptedFrontEnd typist(OneAtATime({Key('3'), kLeftArrow, Key('9'), kReturn}));
  m.frontEnd = &typist;
  LongText result;
  LineInput(m, result, "12");
  m.frontEnd = nullptr;
  ASSERT_EQ(result, "1293");
  ASSERT_EQ(typist.seen.size(), 4u);
  bool otherRows = false;
  // Appending "3" changes its own cell and the one that the wiping blanks reach next.
  EXPECT_EQ(ChangedColumns(typist.seen[0].screen.cells, typist.seen[1].screen.cells, otherRows),
            (std::vector<int>{7, 9}));
  EXPECT_FALSE(otherRows);
  // A cursor move changes no cell.
  EXPECT_TRUE(
      ChangedColumns(typist.seen[1].screen.cells, typist.seen[2].screen.cells, otherRows).empty());
  // Inserting "9" before the "3" changes the cells from there to the end.
  EXPECT_EQ(ChangedColumns(typist.seen[2].screen.cells, typist.seen[3].screen.cells, otherRows),
            (std::vector<int>{7, 8, 10}));
  EXPECT_FALSE(otherRows);
}

TEST_F(LineInputTest, ShowsTheFieldInReverseAndRestoresTheCaller) {
  SetReverse(m, 0);
  EXPECT_EQ(Edit(m, "123", {kBackSpace, kReturn}), "12");
  EXPECT_FALSE(ReverseIsOn(m));
  // The text stays in reverse video; the two wiping blanks are in the caller's attribute.
  EXPECT_EQ(RowBytes(m, 3, 5, 8), "12  ");
  EXPECT_TRUE(CellAt(m, 5, 3).attr.reverse);
  EXPECT_TRUE(CellAt(m, 6, 3).attr.reverse);
  EXPECT_FALSE(CellAt(m, 7, 3).attr.reverse);
  EXPECT_EQ(CursorColumn(m), 7);  // after the last byte
  EXPECT_EQ(CursorRow(m), 3);

  SetReverse(m, 0x200);
  MoveCursor(m, 5, 4);
  EXPECT_EQ(Edit(m, "9", {kReturn}), "9");
  EXPECT_TRUE(ReverseIsOn(m));
}

TEST_F(LineInputTest, CursorFollowsTheWrapInANarrowWindow) {
  SetWindow(m, 1, 1, 10, 5);
  MoveCursor(m, 8, 2);
  EXPECT_EQ(Edit(m, "12345", {kLeftArrow, kReturn}), "12345");
  // Byte 5 lies in column 12 - 10 = 2 of the next row.
  EXPECT_EQ(CursorColumn(m), 2);
  EXPECT_EQ(CursorRow(m), 3);
}

// Writing the window's last cell (its bottom-right corner) scrolls the window: the field writes
// nothing there, neither a byte of its text nor a wiping blank, and still edits its whole text.
TEST_F(LineInputTest, NothingIsWrittenIntoTheWindowsLastCell) {
  struct Case {
    const char* what;
    std::string initial;
    std::vector<InputEvent> keys;
    std::string result, shown;  // shown: row 3, columns 5 .. 10
    int cursorColumn;           // on row 3: a cursor past the last cell stays on it
  };
  const std::vector<Case> cases = {
      {"the wiping blanks stop before it", "1234", {kReturn}, "1234", "1234  ", 9},
      {"the text stops before it", "1234567", {kReturn}, "1234567", "12345 ", 10},
      {"typed digits go in past it",
       "1234",
       {Key('5'), Key('6'), Key('7'), kReturn},
       "1234567",
       "12345 ",
       10},
      {"an edit past it shows what comes before it",
       "1234567",
       {kLeftArrow, kLeftArrow, kLeftArrow, kBackSpace, kLeftArrow, Key('9'), kReturn},
       "1293567",
       "12935 ",
       8},
  };
  for (const Case& c : cases) {
    Machine w;
    ConsoleStartup(w);
    SetWindow(w, 1, 1, 10, 3);
    MoveCursor(w, 1, 1);
    WriteText(w, "top");
    MoveCursor(w, 5, 3);
    EXPECT_EQ(Edit(w, c.initial, c.keys), c.result) << c.what;
    EXPECT_EQ(RowBytes(w, 1, 1, 3), "top") << c.what;
    EXPECT_EQ(RowBytes(w, 3, 5, 10), c.shown) << c.what;
    EXPECT_EQ(CursorColumn(w), c.cursorColumn) << c.what;
    EXPECT_EQ(CursorRow(w), 3) << c.what;
  }
}

}  // namespace
}  // namespace pelmix
