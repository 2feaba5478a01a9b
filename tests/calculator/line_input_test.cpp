#include "calculator/line_input.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pelmix {
namespace {

// One key as a front end delivers it.
struct Key {
  std::uint8_t code;
  int keyCode = -1;
};
constexpr Key kReturn{0x0D};
constexpr Key kEscape{0x1B};
constexpr Key kBackSpace{0x08, 0x0E};
constexpr Key kDel{0, 0x39};
constexpr Key kLeft{0, 0x3B};
constexpr Key kRight{0, 0x3C};
constexpr Key Digit(char c) { return Key{static_cast<std::uint8_t>(c)}; }

InputEvent KeyEvent(const Key& k) {
  InputEvent e;
  e.kind = InputEvent::Kind::kKey;
  e.code = k.code;
  e.keyCode = k.keyCode;
  return e;
}

// Types one key each time the field waits, as a person does (a key typed ahead of a deletion
// would be flushed).
class Typist : public FrontEnd {
 public:
  explicit Typist(std::vector<InputEvent> events) : events_(std::move(events)) {}
  void Present(Machine& m) override { screens.push_back(m.screen.cells); }
  void WaitForInput(Machine& m) override {
    if (next_ >= events_.size()) throw std::runtime_error("the field wants more keys");
    PostEvent(m, events_[next_++]);
  }

 private:
  std::vector<InputEvent> events_;
  std::size_t next_ = 0;

 public:
  std::vector<decltype(TextScreen::cells)> screens;  // the screen at each wait
};

std::string EditWith(Machine& m, std::string_view initial, std::vector<InputEvent> events) {
  Typist typist(std::move(events));
  m.frontEnd = &typist;
  LongText result;
  LineInput(m, result, initial);
  m.frontEnd = nullptr;
  return result.str();
}

std::string Edit(Machine& m, std::string_view initial, const std::vector<Key>& keys) {
  std::vector<InputEvent> events;
  for (const Key& k : keys) events.push_back(KeyEvent(k));
  return EditWith(m, initial, std::move(events));
}

// The bytes shown in row `row` from column `from` on, count cells (single-byte cells only).
std::string Shown(const Machine& m, int from, int row, int count) {
  std::string s;
  for (int c = from; c < from + count; ++c) s.push_back(static_cast<char>(CellAt(m, c, row).lead));
  return s;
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
    std::vector<Key> keys;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"RETURN at once keeps the text", "12.5", {kReturn}, "12.5"},
      {"ESC at once empties it", "12.5", {kEscape}, ""},
      {"60 bytes are cut to 50", sixty, {kReturn}, sixty.substr(0, 50)},
      {"a full field drops a digit", sixty, {Digit('9'), kReturn}, sixty.substr(0, 50)},
      {"digits and the point append", "", {Digit('1'), Digit('.'), Digit('5'), kReturn}, "1.5"},
      {"a digit inside the text is inserted before the cursor",
       "123",
       {kLeft, kLeft, Digit('9'), kReturn},
       "19"
       "23"},
      {"left stops at the first byte", "12", {kLeft, kLeft, kLeft, Digit('0'), kReturn}, "012"},
      {"right stops after the last byte",
       "12",
       {kLeft, kRight, kRight, Digit('3'), kReturn},
       "123"},
      {"BS deletes before the cursor", "123", {kLeft, kBackSpace, kReturn}, "13"},
      {"BS at the first byte does nothing",
       "123",
       {kLeft, kLeft, kLeft, kBackSpace, kReturn},
       "123"},
      {"DEL deletes under the cursor, once per press",
       "1234",
       {kLeft, kLeft, kLeft, kDel, kReturn},
       "134"},
      {"DEL after the last byte deletes nothing", "12", {kDel, kReturn}, "12"},
      {"other keys change nothing",
       "12",
       {Digit('a'), Digit('-'), Digit(','), Digit(';'), Digit('<'), Key{0, 0x36}, Key{0, 0x37},
        Key{0, 0x38}, Key{0, 0x3A}, Key{0, 0x3D}, Key{0, 0x3E}, Key{0, 0x3F}, Key{0, 0x62},
        Key{0x08}, kReturn},
       "12"},
      {"a double-byte character is deleted one byte at a time",
       dbcs + "1",
       {kLeft, kLeft, kBackSpace, kReturn},
       "\xA0"
       "1"},
      {"ESC after edits empties the text", "12", {Digit('3'), kEscape}, ""},
  };
  for (const Case& c : cases) {
    Machine fresh;
    ConsoleStartup(fresh);
    MoveCursor(fresh, 5, 3);
    EXPECT_EQ(Edit(fresh, c.initial, c.keys), c.expected) << c.what;
  }
}

TEST_F(LineInputTest, DigitTypedWhileDelIsHeldDeletesInstead) {
  InputEvent delDown;
  delDown.kind = InputEvent::Kind::kKeyDown;
  delDown.keyCode = 0x39;
  InputEvent delUp = delDown;
  delUp.kind = InputEvent::Kind::kKeyUp;
  // DEL goes down with the cursor on "2"; the 7 typed meanwhile deletes the "2" and is not
  // inserted; once DEL is up the 8 goes in.
  std::vector<InputEvent> events = {
      KeyEvent(kLeft),      KeyEvent(kLeft), KeyEvent(kLeft),      delDown,
      KeyEvent(Digit('7')), delUp,           KeyEvent(Digit('8')), KeyEvent(kReturn)};
  EXPECT_EQ(EditWith(m, "1234", events), "1834");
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
  Typist typist({KeyEvent(Digit('3')), KeyEvent(kLeft), KeyEvent(Digit('9')), KeyEvent(kReturn)});
  m.frontEnd = &typist;
  LongText result;
  LineInput(m, result, "12");
  m.frontEnd = nullptr;
  ASSERT_EQ(result, "1293");
  ASSERT_EQ(typist.screens.size(), 4u);
  bool otherRows = false;
  // Appending "3" changes its own cell and the one that the wiping blanks reach next.
  EXPECT_EQ(ChangedColumns(typist.screens[0], typist.screens[1], otherRows),
            (std::vector<int>{7, 9}));
  EXPECT_FALSE(otherRows);
  // A cursor move changes no cell.
  EXPECT_TRUE(ChangedColumns(typist.screens[1], typist.screens[2], otherRows).empty());
  // Inserting "9" before the "3" changes the cells from there to the end.
  EXPECT_EQ(ChangedColumns(typist.screens[2], typist.screens[3], otherRows),
            (std::vector<int>{7, 8, 10}));
  EXPECT_FALSE(otherRows);
}

TEST_F(LineInputTest, ShowsTheFieldInReverseAndRestoresTheCaller) {
  SetReverse(m, 0);
  EXPECT_EQ(Edit(m, "123", {kBackSpace, kReturn}), "12");
  EXPECT_FALSE(ReverseIsOn(m));
  // The text stays in reverse video; the two wiping blanks are in the caller's attribute.
  EXPECT_EQ(Shown(m, 5, 3, 4), "12  ");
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
  EXPECT_EQ(Edit(m, "12345", {kLeft, kReturn}), "12345");
  // Byte 5 lies in column 12 - 10 = 2 of the next row.
  EXPECT_EQ(CursorColumn(m), 2);
  EXPECT_EQ(CursorRow(m), 3);
}

}  // namespace
}  // namespace pelmix
