#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "console/keys.h"
#include "menu/menu.h"
#include "support/catalogue.h"
#include "support/front_end.h"
#include "support/screen.h"
#include "support/temp_dir.h"

namespace pelmix {
namespace {

using enum testing::EntryKind;
using testing::Button;
using testing::Click;
using testing::Entry;
using testing::kLeft;
using testing::kRight;
using testing::Move;
using testing::MoveToCell;
using testing::Post;
using testing::Posting;
using testing::Put;
using testing::RowBytes;
using testing::RowText;
using testing::ScriptedFrontEnd;

// ---- placement ----------------------------------------------------------------------------

struct Placement {
  // Becomes the case's name in the test report, so it must be unique and made only of characters
  // that GoogleTest accepts in names.
  const char* name;
  // The pointer's position in pixels and the number of entries in the catalogue.
  int x, y, count;
  bool hostTextAtRow5;  // the host left text where the left-limit test looks
  int top, left;
};

class PlaceWindowTest : public ::testing::TestWithParam<Placement> {};

TEST_P(PlaceWindowTest, CentresOnThePointerWithinTheLimits) {
  const Placement p = GetParam();
  Machine m;
  ConsoleStartup(m);
  if (p.hostTextAtRow5) {
    // The text must be on the screen before PlaceWindow runs, as the left limit depends on it.
    MoveCursor(m, 10, 5);
    WriteText(m, "AB");
  }
  MenuWindow w;
  PlaceWindow(m, w, p.count, p.x, p.y);
  EXPECT_EQ(w.top, p.top);
  EXPECT_EQ(w.left, p.left);
}

// A cell is 8 by 16 pixels. At (320, 200) the pointer is in column 41, row 13; less 17 columns and
// half of 10 entries, that gives left 24, top 8. At y = 390, row 25 would give top 20 and is
// pulled up to 12. At x = 200, column 26 would give left 9, which the host's text raises to 17.
INSTANTIATE_TEST_SUITE_P(
    Pointer, PlaceWindowTest,
    ::testing::Values(
        Placement{"Centred", 320, 200, 10, false, 8, 24},   // the pointer's cell is (L+17, T+5)
        Placement{"MovedUp", 320, 390, 10, false, 12, 24},  // bottom line in row 23
        Placement{"LeftLimit6", 0, 200, 10, false, 8, 6},
        Placement{"HostTextLeftLimit17", 0, 200, 10, true, 8, 17},
        Placement{"HostTextRightOfTheLimit", 200, 200, 10, true, 8, 17},
        Placement{"RightEdge", 639, 200, 10, false, 8, 44},
        Placement{"NeverAboveRow2", 639, 0, 10, false, 2, 44},
        Placement{"TwentyTwoEntriesFromTheTop", 320, 0, 22, false, 2, 24},  // rows 2 to 25
        Placement{"TwentyTwoEntriesFromTheBottom", 320, 399, 22, false, 2, 24},
        Placement{"TwentyOneEntries", 320, 399, 21, false, 2, 24},  // rows 2 to 24
        Placement{"EmptyCatalogue", 320, 200, 0, false, 13, 24}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RowUnderPointerTest, IndexOfTheTitleAndEntryRowsOnly) {
  Machine m;
  MenuWindow w;
  w.top = 8;
  w.left = 24;
  struct Case {
    int column, row, expected;
  };
  // With 10 entries the window covers rows 8 to 19. The title line gives 0 and entry i, in row 8 +
  // i, gives i; -1 stands for any position where nothing can be picked.
  const Case cases[] = {
      {24, 8, 0},   {57, 8, 0},    // the title line, frame columns included
      {30, 9, 1},   {57, 18, 10},  // entries
      {58, 12, -1},                // the blank last column
      {23, 12, -1}, {30, 7, -1},   // outside
      {30, 19, -1},                // the bottom line
  };
  for (const Case& c : cases) {
    // The last pixel of the cell, where a rounding error would show: column 57 ends at x = 455,
    // and 456 already belongs to column 58.
    m.mouse.status.x = static_cast<std::int16_t>(8 * (c.column - 1) + 7);
    m.mouse.status.y = static_cast<std::int16_t>(16 * (c.row - 1) + 15);
    EXPECT_EQ(RowUnderPointer(m, w, 10), c.expected) << c.column << "," << c.row;
  }
}

// ---- the selection loop ---------------------------------------------------------------------

struct MenuFixture : ::testing::Test {
  Machine m;
  LaunchOptions options;
  LaunchPaths paths;
  Catalogue catalogue;
  CalculatorState calculator;
  MenuState state;

  // Some tests call this again to start a further case with a fresh console, mouse and graphics.
  // It leaves options, paths.subPath, paths.parentPath and state as they were, so a test that
  // needs other values must set them itself.
  void SetUp() override {
    ConsoleStartup(m);
    MouseInit(m);
    // This directory is not created here, so there is no description file to read and the titles
    // fall back to the path.
    paths.basePath = "NOWHERE\\";
    catalogue.directory = "NOWHERE\\";
    for (int i = 1; i <= 10; ++i) {
      // Entry 4 is the only one with a section that a right click can open; the others are plain
      // batches.
      catalogue.Entry(i) = Entry(i == 4 ? kNote : kBatch, "E.BAT", "entry " + std::to_string(i));
    }
    catalogue.count = 10;
    // The window opens at (320, 200): top row 8, left column 24, entries in rows 9 to 18.
    MouseSetPosition(m, 320, 200);
    // A pattern other than zero, so that graphics cleared while the window is open can be told
    // from graphics put back afterwards.
    for (auto& plane : m.planes.bytes) plane.fill(0x5A);
  }

  int Run(std::vector<ScriptedFrontEnd::Step> steps = {}) {
    ScriptedFrontEnd front(std::move(steps));
    m.frontEnd = &front;
    const int choice = RunMenu(m, options, paths, catalogue, calculator, state);
    m.frontEnd = nullptr;
    return choice;
  }
  static int EntryRow(int i) { return 8 + i; }
};

TEST_F(MenuFixture, LeftClickOnAnEntryChoosesItAndClosesTheWindow) {
  EXPECT_EQ(Run({Posting(Click(kLeft, 30, EntryRow(3)))}), 3);
  EXPECT_EQ(state.window.top, 8);
  EXPECT_EQ(state.window.left, 24);
  // Closing must undo both layers: the text rows are blank again and the graphics planes hold
  // their pattern.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowBytes(m, row, 1, 80), std::string(80, ' '));
  for (const auto& plane : m.planes.bytes) {
    for (std::uint8_t b : plane) ASSERT_EQ(b, 0x5A);
  }
  EXPECT_FALSE(state.planes.Present());
  EXPECT_FALSE(m.interruptsEnabled);
  EXPECT_FALSE(m.mouse.pointer.shown);
}

TEST_F(MenuFixture, ClicksThatLeaveWithoutAChoice) {
  struct Case {
    int button, column, row;
  };
  // The window spans rows 8 to 19 and columns 24 to 58, so row 19 is its bottom line and column 58
  // its last column. Either button ends the menu in these places.
  const Case cases[] = {
      {kLeft, 30, 19}, {kRight, 30, 19},  // the bottom line
      {kLeft, 58, 12}, {kRight, 58, 12},  // the blank last column
      {kLeft, 70, 3},  {kRight, 2, 24},   // outside
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Run({Posting(Click(c.button, c.column, c.row))}), -1)
        << c.button << " " << c.column << "," << c.row;
  }
}

TEST_F(MenuFixture, TitleLineGoesUpOnlyBelowTheStartDirectory) {
  // At the start directory the click does nothing; the next one, outside, leaves.
  EXPECT_EQ(Run({Posting(Click(kLeft, 40, 8)), Posting(Click(kLeft, 70, 3))}), -1);

  SetUp();
  paths.subPath = "SUB\\";
  EXPECT_EQ(Run({Posting(Click(kLeft, 40, 8))}), 0);
}

TEST_F(MenuFixture, RightClickWithoutASectionDoesNothing) {
  // The closing left click on entry 5 shows that the menu was still running: had either right
  // click ended it, the result would not be 5.
  EXPECT_EQ(Run({Posting(Click(kRight, 30, EntryRow(2))),  // no note
                 Posting(Click(kRight, 40, 8)),            // the title line
                 Posting(Click(kLeft, 30, EntryRow(5)))}),
            5);
}

TEST_F(MenuFixture, HighlightFollowsThePointerRedrawingOnlyTheRowsConcerned) {
  paths.parentPath = "UP\\";  // the parent's title: its path, having no description file
  std::array<Cell, kScreenColumns * kScreenRows> before{};
  std::string topLine;
  // Lists each row that differs from the snapshot once, in ascending order. Whole cells are
  // compared, so a change of colour alone counts as a redraw; the index runs row by row, for
  // example row 3, column 25 is cell 184.
  auto changedRows = [&](const Machine& machine) {
    std::vector<int> rows;
    for (int row = 1; row <= 25; ++row) {
      for (int c = 1; c <= 80; ++c) {
        const std::size_t i = static_cast<std::size_t>((row - 1) * 80 + c - 1);
        if (!(machine.screen.cells[i] == before[i])) {
          rows.push_back(row);
          break;
        }
      }
    }
    return rows;
  };
  // The default entry colours, and the highlight: colour 2, reversed.
  const CellAttr entry{15, false, false, false}, highlight{2, false, true, false};
  // Opened with the pointer in row 2: the window is moved down to it, and its title line is
  // under the pointer but not highlighted.
  MouseSetPosition(m, 320, 24);
  // The pointer is in row 2, and 5 rows higher would be off the screen, so the window takes rows 2
  // to 13 with entry i in row 2 + i. EntryRow does not apply here.
  Run({
      [&](Machine& machine) {
        EXPECT_EQ(state.window.top, 2);
        // The title has 8 bytes, so its opening mark stands in column 24 + (32 - 8) / 2 = 36 and
        // its closing mark in column 45.
        EXPECT_EQ(RowText(machine, 2, 35, 46), "─《NOWHERE\\》─");
        EXPECT_EQ(CellAt(machine, 40, 2).attr, (CellAttr{3, false, false, false}));
        before = machine.screen.cells;
        // Kept until the pointer leaves the title line, to prove that the directory's own title
        // comes back byte for byte.
        topLine = RowBytes(machine, 2, 1, 80);
        PostEvent(machine, Move(320, 16 * 2 + 8));  // over entry 1 (row 3)
      },
      [&](Machine& machine) {
        EXPECT_EQ(changedRows(machine), std::vector<int>{3});
        // Columns 25 and 56 are the ends of the text, so the highlight covers its full width.
        EXPECT_EQ(CellAt(machine, 25, 3).attr, highlight);
        EXPECT_EQ(CellAt(machine, 56, 3).attr, highlight);
        EXPECT_EQ(CellAt(machine, 24, 3).attr.colour, 3);  // the frame keeps its colours
        before = machine.screen.cells;
        PostEvent(machine, Move(320, 16 * 3 + 8));  // entry 2
      },
      [&](Machine& machine) {
        // One move redraws two rows: the entry that loses the highlight and the one that gains it.
        EXPECT_EQ(changedRows(machine), (std::vector<int>{3, 4}));
        EXPECT_EQ(CellAt(machine, 25, 3).attr, entry);
        EXPECT_EQ(CellAt(machine, 25, 4).attr, highlight);
        before = machine.screen.cells;
        PostEvent(machine,
                  Move(320, 16 * 1 + 8));  // the title line shows the parent's title, highlighted
      },
      [&](Machine& machine) {
        EXPECT_EQ(changedRows(machine), (std::vector<int>{2, 4}));
        // The parent's title is 11 bytes, and (32 - 11) / 2 rounds down to 10, so the marks move
        // out to columns 34 and 46. The highlight takes in the marks, while the line around them
        // keeps the frame colour.
        EXPECT_EQ(RowText(machine, 2, 33, 47), "─《NOWHERE\\UP\\》─");
        EXPECT_EQ(CellAt(machine, 34, 2).attr, highlight);
        EXPECT_EQ(CellAt(machine, 46, 2).attr, highlight);
        EXPECT_EQ(CellAt(machine, 33, 2).attr.colour, 3);
        before = machine.screen.cells;
        // Row 21, well below the bottom line in row 13. No row is highlighted now, so only the
        // title line has to be put back.
        PostEvent(machine, Move(320, 16 * 20 + 8));  // below the window
      },
      [&](Machine& machine) {
        EXPECT_EQ(changedRows(machine), std::vector<int>{2});
        EXPECT_EQ(RowBytes(machine, 2, 1, 80), topLine);
        EXPECT_EQ(CellAt(machine, 40, 2).attr, (CellAttr{3, false, false, false}));
        before = machine.screen.cells;
        PostEvent(machine, Move(320, 16 * 20 + 9));  // a move within the same row draws nothing
      },
      [&](Machine& machine) {
        EXPECT_TRUE(changedRows(machine).empty());
        Post(machine, Click(kLeft, 1, 1));
      },
  });
}

TEST_F(MenuFixture, UnderlineStaysOnAHighlightedEntry) {
  options.underlineOn = true;
  options.underlineStep = 3;
  // Entry 3 is underlined by the step of 3. The highlight redraws the row with attributes of its
  // own, so the underline has to be applied there as well; entry 2 shows that it does not spread.
  Run({Posting({Move(320, 16 * (EntryRow(3) - 1) + 8)}), [&](Machine& machine) {
         EXPECT_TRUE(CellAt(machine, 30, EntryRow(3)).attr.underline);
         EXPECT_TRUE(CellAt(machine, 30, EntryRow(3)).attr.reverse);
         EXPECT_FALSE(CellAt(machine, 30, EntryRow(2)).attr.underline);
         Post(machine, Click(kLeft, 1, 1));
       }});
}

TEST_F(MenuFixture, WindowStaysUntilBothButtonsAreUp) {
  // The left press picks entry 6, but the menu returns only after the last release. If it returned
  // earlier, the later steps would not run and their checks would be skipped.
  EXPECT_EQ(Run({[&](Machine& machine) {
                   PostEvent(machine, Move(8 * 29, 16 * (EntryRow(6) - 1) + 8));
                   PostEvent(machine, Button(kLeft, true));
                   PostEvent(machine, Button(kRight, true));
                 },
                 [&](Machine& machine) {
                   // Chosen, but still open: the window and the cleared graphics remain.
                   EXPECT_EQ(RowText(machine, 8, 24, 24), "┌");
                   EXPECT_EQ(PlaneByte(machine, Plane::kRed, 80 * 150 + 30), 0);
                   PostEvent(machine, Button(kLeft, false));
                 },
                 [&](Machine& machine) {
                   EXPECT_EQ(RowText(machine, 8, 24, 24), "┌");
                   PostEvent(machine, Button(kRight, false));
                 }}),
            6);
  EXPECT_EQ(RowBytes(m, 8, 24, 24), " ");
  EXPECT_EQ(PlaneByte(m, Plane::kRed, 80 * 150 + 30), 0x5A);
}

TEST_F(MenuFixture, PointerIsSetOnlyForATwoButtonDriverOrWhenGiven) {
  struct Case {
    bool perButton, given;
    int expectedTop, expectedLeft;
  };
  // The pointer stands at (320, 200); options put it at (80, 200) or at (600, 40) when given.
  const Case cases[] = {{true, false, 8, 24}, {false, false, 8, 6}, {true, true, 2, 44}};
  for (const Case& c : cases) {
    SetUp();
    // Set after SetUp, because MouseInit in there makes its own choice of driver.
    m.mouse.perButtonDriver = c.perButton;
    options.pointerGiven = c.given;
    if (c.given) {
      options.pointerX = 600;
      options.pointerY = 40;
    }
    // Column 1 lies outside the window in each of these placements, so the click always ends the
    // run.
    Run({Posting(Click(kLeft, 1, 25))});
    EXPECT_EQ(state.window.top, c.expectedTop);
    EXPECT_EQ(state.window.left, c.expectedLeft);
  }
}

TEST_F(MenuFixture, KeysAreLeftForOthersWhenMouseOnly) {
  options.menuTakesKeys = false;
  EXPECT_EQ(Run({[](Machine& machine) {
              InputEvent key;
              key.kind = InputEvent::Kind::kKey;
              key.code = '7';
              PostEvent(machine, key);
              Post(machine, Click(kLeft, 30, EntryRow(1)));
            }}),
            1);
  ASSERT_EQ(m.keyboard.buffer.size(), 1u);
  EXPECT_EQ(m.keyboard.buffer.front().byte, '7');
}

// ---- the keys ------------------------------------------------------------------------------

using testing::Key;
using testing::Special;

const InputEvent kUp = Special(kKeyUpArrow), kDown = Special(kKeyDownArrow),
                 kHome = Special(kKeyHomeClr), kEnd = Special(kKeyHelp),
                 kLeftKey = Special(kKeyLeftArrow), kRightKey = Special(kKeyRightArrow),
                 kEnter = Key(0x0D), kEsc = Key(0x1B), kSpace = Key(' '), kBackspace = Key(0x08);

struct KeyCase {
  const char* name;
  std::vector<InputEvent> keys;  // typed with the pointer outside the window
  bool belowStart;               // one level below the start directory
  int choice;
};

class MenuKeysTest : public MenuFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeysTest, KeysMoveTheHighlightAndActAsTheButtons) {
  const KeyCase& c = GetParam();
  if (c.belowStart) paths.subPath = "SUB\\";
  std::vector<InputEvent> events = {MoveToCell(1, 25)};
  events.insert(events.end(), c.keys.begin(), c.keys.end());
  EXPECT_EQ(Run({Posting(events), Posting(Click(kLeft, 1, 1))}), c.choice);
  EXPECT_FALSE(KeyWaiting(m));  // every key typed in the menu is its own
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuKeysTest,
    ::testing::Values(
        // From no entry Down and Home take the first, Up and End the last; no wrap.
        KeyCase{"DownTakesTheFirst", {kDown, kEnter}, false, 1},
        KeyCase{"UpTakesTheLast", {kUp, kEnter}, false, 10},
        KeyCase{"HomeAndEnd", {kEnd, kHome, kEnter}, false, 1},
        KeyCase{"EndThenUp", {kEnd, kUp, kUp, kEnter}, false, 8},
        KeyCase{"DownDoesNotWrap", {kEnd, kDown, kDown, kEnter}, false, 10},
        KeyCase{"UpDoesNotWrapNorReachTheTitle", {kHome, kUp, kEnter}, false, 1},
        // Enter, Right and Space on no entry do nothing; the click outside then leaves.
        KeyCase{"NothingHighlighted", {kEnter, kRightKey, kSpace}, false, -1},
        KeyCase{"RightOnAnEntryWithoutANote", {kHome, kRightKey, kSpace}, false, -1},
        KeyCase{"EscLeaves", {kHome, kEsc}, false, -1},
        KeyCase{"QLeaves", {kHome, Key('q')}, false, -1},
        // Left and Backspace go up as the title line does: not from the start directory.
        KeyCase{"LeftAtTheStartDoesNothing", {kLeftKey, kBackspace}, false, -1},
        KeyCase{"LeftGoesUp", {kHome, kLeftKey}, true, 0},
        KeyCase{"BackspaceGoesUp", {kBackspace}, true, 0},
        // Unused keys are dropped.
        KeyCase{"OtherKeysAreDropped",
                {Key('7'), Key('Q'), Special(kKeyRollUp), kDown, kEnter},
                false,
                1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MenuFixture, KeysDrawTheHighlightAsThePointerDoes) {
  const CellAttr entry{15, false, false, false}, highlight{2, false, true, false};
  Run({Posting({MoveToCell(1, 25), kHome, kDown}), [&](Machine& machine) {
         EXPECT_EQ(CellAt(machine, 30, EntryRow(1)).attr, entry);
         EXPECT_EQ(CellAt(machine, 30, EntryRow(2)).attr, highlight);
         Post(machine, {kEsc});
       }});
}

TEST_F(MenuFixture, TheHighlightFollowsThePointerOnlyWhenItChangesRows) {
  // The pointer over entry 3; Down takes entry 4 and the pointer's moves within its row keep
  // it there.
  EXPECT_EQ(Run({Posting({MoveToCell(30, EntryRow(3)), kDown}),
                 Posting({Move(8 * 30, 16 * (EntryRow(3) - 1) + 1), kEnter})}),
            4);
  // Moved to another row, the pointer takes the highlight back.
  SetUp();
  EXPECT_EQ(Run({Posting({MoveToCell(30, EntryRow(3)), kEnd}),
                 Posting({MoveToCell(30, EntryRow(7)), kEnter})}),
            7);
}

TEST_F(MenuFixture, AButtonActsOnTheRowUnderThePointerAndAKeyOnTheHighlight) {
  // Home highlights entry 1 while the pointer stays on entry 6; the click chooses entry 6.
  EXPECT_EQ(Run({Posting({MoveToCell(30, EntryRow(6)), kHome}),
                 Posting({Button(kLeft, true), Button(kLeft, false)})}),
            6);
  // Outside the window, with entry 2 highlighted by the keys, a click leaves.
  SetUp();
  EXPECT_EQ(Run({Posting({MoveToCell(1, 25), kHome, kDown}),
                 Posting({Button(kRight, true), Button(kRight, false)})}),
            -1);
}

TEST_F(MenuFixture, EnterOnTheTitleGoesUpOnlyBelowTheStart) {
  EXPECT_EQ(Run({Posting({MoveToCell(40, 8), kEnter}), Posting({kEsc})}), -1);
  SetUp();
  paths.subPath = "SUB\\";
  EXPECT_EQ(Run({Posting({MoveToCell(40, 8), kEnter})}), 0);
}

TEST_F(MenuFixture, AnEmptyMenuTakesTheKeysThatLeave) {
  catalogue.count = 0;
  EXPECT_EQ(Run({Posting({MoveToCell(1, 25), kDown, kEnd, kEnter, kEsc})}), -1);
}

// Entry 4 carries a note, read from the batch file in a fresh current directory.
struct SectionFixture : MenuFixture {
  // Optional so that the directory is made in SetUp, once the base fixture is ready, and removed
  // in TearDown.
  std::optional<testing::ScopedTempDir> dir;
  void SetUp() override {
    MenuFixture::SetUp();
    dir.emplace();
    // The path is relative, so the temporary directory must already be current. The note's text
    // stands between the :COMENT and :END lines. All entries name E.BAT, but only entry 4 is of
    // the kind that has a note.
    Put("SEC/E.BAT", "rem Note\r\nrem #jw\r\n:COMENT\r\n the note line\r\n:END\r\n");
    catalogue.directory = "SEC\\";
  }
  void TearDown() override { dir.reset(); }
  // Searches the whole screen, so the tests do not depend on where the note is placed.
  static bool NoteShown(const Machine& m) {
    for (int row = 1; row <= 25; ++row) {
      if (RowBytes(m, row, 1, 80).find("the note line") != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(SectionFixture, RightClickOpensTheNoteThenTheMenuGoesOn) {
  const CellAttr highlight{2, false, true, false};
  // The pointer is first moved by itself, so that entry 4 is already highlighted when the right
  // button goes down. A second right click closes the note, and the final choice of entry 2 proves
  // that the loop went on.
  EXPECT_EQ(Run({Posting({Move(8 * 29, 16 * (EntryRow(4) - 1) + 8)}),
                 [](Machine& machine) {
                   PostEvent(machine, Button(kRight, true));
                   PostEvent(machine, Button(kRight, false));
                 },
                 [&](Machine& machine) {
                   EXPECT_TRUE(NoteShown(machine));
                   PostEvent(machine, Button(kRight, true));
                   PostEvent(machine, Button(kRight, false));
                 },
                 [&](Machine& machine) {
                   // The menu is whole again, and the entry under the pointer is highlighted
                   // anew.
                   EXPECT_FALSE(NoteShown(machine));
                   EXPECT_EQ(RowText(machine, 19, 24, 24), "└");
                   EXPECT_EQ(CellAt(machine, 30, EntryRow(4)).attr, highlight);
                   EXPECT_EQ(CellAt(machine, 30, EntryRow(3)).attr.colour, 15);
                   Post(machine, Click(kLeft, 30, EntryRow(2)));
                 }}),
            2);
}

TEST_F(SectionFixture, BothButtonsOnANoteShowItAndThenEndWithTheTitleLine) {
  // The note is handled first and stays after both buttons are released, until a further right
  // click. The menu then ends by itself with 0, although the pointer never left entry 4 and no
  // step clicks the title line.
  EXPECT_EQ(Run({Posting({Move(8 * 29, 16 * (EntryRow(4) - 1) + 8)}),
                 [](Machine& machine) {
                   // Right first: the driver then reports both down in the same pass.
                   PostEvent(machine, Button(kRight, true));
                   PostEvent(machine, Button(kLeft, true));
                 },
                 [&](Machine& machine) {
                   EXPECT_TRUE(NoteShown(machine));
                   PostEvent(machine, Button(kRight, false));
                   PostEvent(machine, Button(kLeft, false));
                 },
                 [](Machine& machine) {
                   PostEvent(machine, Button(kRight, true));
                   PostEvent(machine, Button(kRight, false));
                 }}),
            0);
  EXPECT_FALSE(NoteShown(m));
}

TEST_F(SectionFixture, ParentTitleIsReadFromItsPathCutTo79Bytes) {
  // A start directory of 72 bytes: its child's child would be 81 bytes, and the cut path is
  // the child itself.
  std::string base, host;
  for (int i = 0; i < 8; ++i) {
    base += "DDDDDDDD\\";
    host += "DDDDDDDD/";
  }
  // Both directories get a title, so the one shown tells which path was read.
  Put(host + "AAAAAA/pelmix.txt", "Cut\r\n");
  Put(host + "AAAAAA/X/pelmix.txt", "Uncut\r\n");
  // The base has 72 bytes and parentPath 9, together 81. Cut to 79, the path keeps 7 bytes of
  // parentPath and so ends after the first directory below the base, losing the last name and its
  // backslash.
  paths.basePath = base;
  paths.subPath = "AAAAAA\\X\\Y\\";
  paths.parentPath = "AAAAAA\\X\\";
  // Row 8 is the title line of the window opened by SetUp's pointer position; moving there makes
  // the menu show the parent's title.
  EXPECT_EQ(Run({Posting({Move(320, 16 * 7 + 8)}),  // the title line
                 [](Machine& machine) {
                   const std::string title = RowText(machine, 8, 24, 57);
                   // The marks are part of the search so that the whole title is compared, not
                   // just a piece of a longer one.
                   EXPECT_NE(title.find("《Cut》"), std::string::npos) << title;
                   Post(machine, Click(kLeft, 70, 3));
                 }}),
            -1);
}

TEST_F(SectionFixture, RightOrSpaceOpensTheNoteAndTheHighlightComesBack) {
  const CellAttr highlight{2, false, true, false};
  for (const InputEvent& open : {kRightKey, kSpace}) {
    SetUp();
    EXPECT_EQ(Run({Posting({MoveToCell(1, 25), kHome, kDown, kDown, kDown, open}),
                   [&](Machine& machine) {
                     EXPECT_TRUE(NoteShown(machine));
                     // Typed in the note: dropped, none reaches the menu.
                     Post(machine, {Key('7'), kDown, kEsc});
                   },
                   [&](Machine& machine) {
                     EXPECT_FALSE(NoteShown(machine));
                     EXPECT_EQ(CellAt(machine, 30, EntryRow(4)).attr, highlight);
                     Post(machine, {kEnter});
                   }}),
              4);
    TearDown();
  }
}

// A calculator batch as entry 4: its one input row A holds 1.
struct SheetFixture : SectionFixture {
  void SetUp() override {
    SectionFixture::SetUp();
    Put("SEC/E.BAT",
        "rem Sheet\r\nrem #jw\r\n:CALC\r\n A\r\n:FX\r\nA:A:F:1\r\n:DT\r\n1\r\n:END\r\n");
    catalogue.Entry(4) = Entry(kCalculator, "E.BAT", "entry 4");
  }
  static std::string DataValue() {
    const std::string file = testing::Get("SEC/E.BAT");
    const std::size_t dt = file.find(":DT\r\n");
    return file.substr(dt + 5, file.find("\r\n", dt + 5) - dt - 5);
  }
};

TEST_F(SheetFixture, DigitsTypedInTheMenuNeverReachTheSheet) {
  const std::vector<InputEvent> overEntry4 = {MoveToCell(30, EntryRow(4))};
  // Digits and a Backspace typed in the menu, then the right button: the sheet opens with
  // nothing waiting, and Esc closes it without a change.
  EXPECT_EQ(Run({Posting(overEntry4), Posting({Key('7'), Key('7')}),
                 Posting({Button(kRight, true), Button(kRight, false)}), Posting({kEsc}),
                 Posting({kEsc})}),
            -1);
  EXPECT_EQ(DataValue(), "1");
}

TEST_F(SheetFixture, MouseOnlyKeysWaitForTheSheetAsOnThePC9801) {
  options.menuTakesKeys = false;
  EXPECT_EQ(Run({Posting({MoveToCell(30, EntryRow(4))}), Posting({Key('7'), Key('7')}),
                 Posting({Button(kRight, true), Button(kRight, false)}), Posting({kEnter, kEsc}),
                 Posting(Click(kLeft, 1, 1))}),
            -1);
  EXPECT_EQ(DataValue(), "77");
}

TEST_F(SheetFixture, TheSheetKeepsItsKeysWhenOpenedByAKey) {
  EXPECT_EQ(Run({Posting({MoveToCell(30, EntryRow(4)), kRightKey}),
                 Posting({Key('5'), kEnter, kEsc}), Posting({kEsc})}),
            -1);
  EXPECT_EQ(DataValue(), "5");
}

}  // namespace
}  // namespace pelmix
