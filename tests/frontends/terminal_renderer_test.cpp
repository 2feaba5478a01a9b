#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/glyphs.h"
#include "frontends/terminal/renderer.h"
#include "text/utf8.h"

namespace pelmix {
namespace {

// A small terminal that understands exactly the sequences a renderer may send, and fails on any
// other control byte. uncertainWidth is how wide it draws glyphs on whose width terminals differ.
struct FakeTerminal {
  explicit FakeTerminal(int uncertain = 1) : uncertainWidth(uncertain) { Clear(); }

  // How a cell looks: the colours (30-37 and 40-47, 39 and 49 the terminal's own) and the
  // attributes that the SGR sequences set.
  struct Look {
    int fg = 39, bg = 49;
    bool blink = false, underline = false, reverse = false;
    bool operator==(const Look&) const = default;
  };

  int uncertainWidth;
  std::array<std::array<std::string, 80>, 25> glyph;
  std::array<std::array<Look, 80>, 25> look;
  std::array<std::array<bool, 80>, 25> written{};
  int row = 1, column = 1;
  Look current;
  bool cursorVisible = false;
  std::string error;

  // As terminals erase: blanks in the current background.
  void Clear() {
    for (auto& r : glyph) r.fill(" ");
    Look erased;
    erased.bg = current.bg;
    for (auto& r : look) r.fill(erased);
  }

  void Feed(std::string_view out) {
    for (auto& r : written) r.fill(false);
    for (std::size_t i = 0; i < out.size() && error.empty();) {
      const auto b = static_cast<unsigned char>(out[i]);
      if (b == 0x1B) {
        i = Sequence(out, i);
      } else if (b < 0x20 || b == 0x7F) {
        error = "control byte " + std::to_string(b) + " at " + std::to_string(i);
      } else {
        const Utf8Char c = DecodeUtf8(out.substr(i));
        const std::size_t n = c.length;
        // C1 controls, U+0080-U+009F, act as escapes in some terminals.
        if (c.kind != Utf8Char::Kind::kValid || (c.codePoint >= 0x80 && c.codePoint <= 0x9F)) {
          error = "bad or control UTF-8 at " + std::to_string(i);
          return;
        }
        Put(std::string(out.substr(i, n)));
        i += n;
      }
    }
  }

  std::size_t Sequence(std::string_view out, std::size_t i) {
    if (i + 1 >= out.size() || out[i + 1] != '[') {
      error = "ESC not followed by [ at " + std::to_string(i);
      return out.size();
    }
    std::size_t j = i + 2;
    while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';' || out[j] == '?'))
      ++j;
    if (j >= out.size()) {
      error = "unfinished sequence at " + std::to_string(i);
      return j;
    }
    const std::string params(out.substr(i + 2, j - i - 2));
    const char f = out[j];
    std::vector<int> p;
    for (std::size_t k = params[0] == '?' ? 1 : 0; k <= params.size();) {
      std::size_t e = params.find(';', k);
      if (e == std::string::npos) e = params.size();
      p.push_back(e > k ? std::stoi(params.substr(k, e - k)) : 0);
      k = e + 1;
    }
    if (f == 'H') {
      row = p.size() > 0 && p[0] ? p[0] : 1;
      column = p.size() > 1 && p[1] ? p[1] : 1;
    } else if (f == 'C') {
      column = std::min(80, column + (p[0] ? p[0] : 1));
    } else if (f == 'J' && params == "2") {
      Clear();
    } else if (f == 'm') {
      for (int q : p) {
        if (q == 0) {
          current = Look{};
        } else if ((q >= 30 && q <= 37) || q == 39) {
          current.fg = q;
        } else if ((q >= 40 && q <= 47) || q == 49) {
          current.bg = q;
        } else if (q == 5 || q == 25) {
          current.blink = q == 5;
        } else if (q == 4 || q == 24) {
          current.underline = q == 4;
        } else if (q == 7 || q == 27) {
          current.reverse = q == 7;
        } else {
          error = "unexpected attribute " + std::to_string(q);
        }
      }
    } else if ((f == 'h' || f == 'l') && params == "?25") {
      cursorVisible = f == 'h';
    } else {
      error = "unexpected sequence " + params + f;
    }
    return j + 1;
  }

  void Put(const std::string& g) {
    if (g == "\u3099" || g == "\u309A") {  // combining marks join the glyph before them
      if (column > 1) glyph[row - 1][column - 2] += g;
      return;
    }
    if (row < 1 || row > 25 || column < 1 || column > 80) {
      error = "glyph outside the screen";
      return;
    }
    int w = CertainColumns(g);
    if (w == 0) w = uncertainWidth;
    glyph[row - 1][column - 1] = g;
    look[row - 1][column - 1] = current;
    written[row - 1][column - 1] = true;
    if (w == 2 && column < 80) glyph[row - 1][column] = "";
    column = std::min(80, column + w);  // no autowrap
  }

  std::string Row(int r) const {
    std::string s;
    for (const std::string& g : glyph[r - 1]) s += g;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  int WrittenCount() const {
    int n = 0;
    for (const auto& r : written)
      for (bool w : r) n += w;
    return n;
  }
};

// How the terminal should show a cell drawn in attr.
FakeTerminal::Look LookOf(const CellAttr& attr) {
  const int c = attr.colour;
  FakeTerminal::Look l;
  l.fg = 30 + (((c & 4) ? 1 : 0) | ((c & 2) ? 2 : 0) | ((c & 1) ? 4 : 0));
  l.bg = 40;
  l.blink = attr.blink;
  l.underline = attr.underline;
  l.reverse = attr.reverse;
  return l;
}

void Put(Machine& m, int column, int row, std::string_view text, CellAttr attr = {}) {
  for (char ch : text) {
    Cell& c = m.screen.cells[(row - 1) * 80 + column - 1];
    c = Cell{};
    c.lead = static_cast<std::uint8_t>(ch);
    c.attr = attr;
    ++column;
  }
}

struct Fixture : testing::Test {
  std::unique_ptr<Machine> machine = std::make_unique<Machine>();
  Machine& m = *machine;
  TerminalScreen screen;
  std::string out;

  void SetUp() override { m.screen.cursorShown = false; }

  void Render(FakeTerminal& t) {
    out.clear();
    RenderFrame(m, screen, out);
    t.Feed(out);
    ASSERT_EQ(t.error, "");
  }
  // The whole frame, as to a terminal that shows nothing yet.
  void RenderAfresh(FakeTerminal& t) {
    screen = TerminalScreen{};
    Render(t);
  }
};

using TerminalRenderer = Fixture;

// The first frame clears the terminal to black blanks and draws only the other cells.
TEST_F(TerminalRenderer, FirstFrameDrawsWhatDiffersFromAClearedTerminalAndThenNothingMore) {
  Put(m, 1, 1, "Pelmix");
  Put(m, 75, 25, "right");
  CellAttr reversed;
  reversed.reverse = true;
  Put(m, 40, 12, " ", reversed);  // a reversed blank shows as a bar
  CellAttr blue;
  blue.colour = 1;
  Put(m, 40, 13, " ", blue);  // a blank in any colour shows as one
  FakeTerminal t;
  Render(t);
  EXPECT_EQ(t.Row(1), "Pelmix");
  EXPECT_EQ(t.Row(25), std::string(74, ' ') + "right");
  EXPECT_EQ(t.WrittenCount(), 12);
  EXPECT_TRUE(t.written[11][39]);
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const CellAttr drawn = r == 11 && c == 39 ? reversed : CellAttr{};
      EXPECT_EQ(t.look[r][c].bg, 40) << r << " " << c;
      if (t.written[r][c]) {
        EXPECT_TRUE(t.look[r][c] == LookOf(drawn)) << r << " " << c;
      }
    }
  }
  Render(t);
  EXPECT_EQ(out, "");
}

// Attributes change by what differs from the ones before, and every cell looks as its own say.
TEST_F(TerminalRenderer, AttributesChangeByWhatDiffers) {
  for (int k = 0; k < 64; ++k) {
    CellAttr a;
    a.colour = static_cast<std::uint8_t>((k * 5) % 16);
    a.blink = k & 1;
    a.underline = k & 2;
    a.reverse = k & 4;
    Put(m, 1 + k, 3, "x", a);
    Put(m, 1 + k, 4, "y", a);
  }
  FakeTerminal t;
  Render(t);
  for (int k = 0; k < 64; ++k) {
    const Cell& cell = m.screen.cells[2 * 80 + k];
    EXPECT_TRUE(t.look[2][k] == LookOf(cell.attr)) << k;
    EXPECT_TRUE(t.look[3][k] == LookOf(cell.attr)) << k;
  }
  EXPECT_EQ(out.find("\x1b[0;", 1), std::string::npos) << "only the first sequence sets all";
}

TEST_F(TerminalRenderer, GlyphsOfShiftJisKatakanaAndNecCodes) {
  ConsoleStartup(m);
  m.screen.cursorShown = false;
  // 漢字, half-width ｱ, frame codes 864F (top left) and 8660, the title marks 8698 8699, the
  // directory frame 85A3, two-cell box codes 86A2 and 86A4, NEC's one-cell ガ 85E4, § in two
  // cells, and a one-byte kanji F1 (円) on the row below.
  WriteText(m,
            "\x8a\xbf\x8e\x9a\xb1\x86\x4f\x86\x60\x86\x98\x86\x99\x85\xa3\x86\xa2\x86\xa4"
            "\x85\xe4\x81\x98");
  for (auto [column, lead] : {std::pair{1, 0xF1}, {2, 0x1B}, {3, 0x95}, {4, 0x07}}) {
    Cell& c = m.screen.cells[80 + column - 1];
    c = Cell{};
    c.lead = static_cast<std::uint8_t>(lead);
  }
  for (int width : {1, 2}) {
    FakeTerminal t(width);
    ASSERT_NO_FATAL_FAILURE(RenderAfresh(t));
    std::vector<std::string> expected = {"漢", "",  "字", "",  "ｱ", "┌",       "┝", "«", "»",
                                         "･",  "─", "─",  "│", " ", "ｶ\u3099", "§", " "};
    // A terminal that draws box drawing and § wide covers the blank beside them.
    if (width == 2) expected[13] = expected[16] = "";
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(t.glyph[0][i], expected[i]) << "column " << i + 1 << ", ambiguous width " << width;
    }
    const std::vector<std::string> below = {"¥", "␛", "─", "␇"};
    for (std::size_t i = 0; i < below.size(); ++i) {
      EXPECT_EQ(t.glyph[1][i], below[i]) << "row 2 column " << i + 1;
    }
  }
}

TEST_F(TerminalRenderer, HighlightMoveWritesOnlyTheChangedCells) {
  for (int r = 3; r <= 8; ++r) Put(m, 10, r, "entry line");
  CellAttr reversed;
  reversed.reverse = true;
  Put(m, 10, 4, "entry line", reversed);
  FakeTerminal t;
  Render(t);
  Put(m, 10, 4, "entry line");
  Put(m, 10, 5, "entry line", reversed);
  Render(t);
  EXPECT_EQ(t.WrittenCount(), 20);
  for (int c = 10; c < 20; ++c) {
    EXPECT_TRUE(t.written[3][c - 1] && t.written[4][c - 1]) << c;
  }
  EXPECT_TRUE(t.look[4][9] == LookOf(reversed));
  EXPECT_TRUE(t.look[3][9] == LookOf(CellAttr{}));
  EXPECT_EQ(t.Row(5), "         entry line");
}

TEST_F(TerminalRenderer, AttributesAsTerminalColours) {
  struct {
    CellAttr attr;
    const char* sgr;
  } cases[] = {
      {{7, false, false, false}, "\x1b[0;37;40m"},
      {{15, false, false, false}, "\x1b[0;37;40m"},  // bit 3 shows nothing
      {{1, false, false, false}, "\x1b[0;34;40m"},   // blue
      {{2, false, false, false}, "\x1b[0;32;40m"},   // green
      {{4, false, false, false}, "\x1b[0;31;40m"},   // red
      {{14, false, false, false}, "\x1b[0;33;40m"},  // yellow
      {{5, false, false, false}, "\x1b[0;35;40m"},   // magenta
      {{3, false, false, false}, "\x1b[0;36;40m"},   // cyan
      {{0, false, false, false}, "\x1b[0;30;40m"},
      {{6, true, true, true}, "\x1b[0;33;40;5;4;7m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AttributeSequence(c.attr), c.sgr) << int(c.attr.colour);
  }
}

TEST_F(TerminalRenderer, DataBytesNeverReachTheTerminalAsControls) {
  // Every byte value, as a one-byte code and in every double-byte cell kind, as a file might
  // hold them: none may come out raw. The fake terminal fails on any control byte or C1 code
  // that is not one of the renderer's own sequences.
  for (int i = 0; i < 80 * 25; ++i) {
    Cell& c = m.screen.cells[i];
    c.lead = static_cast<std::uint8_t>(i & 0xFF);
    c.trail = static_cast<std::uint8_t>((i * 7) & 0xFF);
    switch ((i >> 8) & 3) {
      case 0:
        c.kind = CellKind::kSingle;
        break;
      case 1:
        c.kind = CellKind::kNarrowPair;
        break;
      default:
        c.kind = i % 2 ? CellKind::kRightHalf : CellKind::kLeftHalf;
        break;
    }
  }
  FakeTerminal t;
  Render(t);
  EXPECT_EQ(t.error, "");
}

TEST_F(TerminalRenderer, LayoutDoesNotDependOnTheTerminalsWidthOfAmbiguousGlyphs) {
  // Frame codes are box drawing, one cell wide on the PC-9801 but two in some terminals.
  for (int c = 1; c <= 6; ++c) {
    Cell& cell = m.screen.cells[c - 1];
    cell.kind = CellKind::kNarrowPair;
    cell.lead = 0x86;
    cell.trail = 0x44;
  }
  Put(m, 7, 1, "X");
  for (int width : {0, 1, 2}) {
    FakeTerminal t(width);
    ASSERT_NO_FATAL_FAILURE(RenderAfresh(t));
    EXPECT_EQ(t.glyph[0][6], "X") << "uncertain width " << width;
    EXPECT_NE(t.glyph[0][5], " ") << width;
  }
}

// ℃ is two cells on the PC-9801, but a terminal draws U+2103 in one column, clipped to "°(":
// its stand-in fills both cells whatever the terminal's width of ambiguous glyphs, and the
// shapes that fonts have stay themselves, padded.
TEST_F(TerminalRenderer, TwoCellSymbolsThatFontsClipGetAStandInOfTwoColumns) {
  m.screen.cells[0] = Cell{CellKind::kLeftHalf, 0x81, 0x8E, {}};  // ℃
  m.screen.cells[1] = Cell{CellKind::kRightHalf, 0x81, 0x8E, {}};
  m.screen.cells[2] = Cell{CellKind::kLeftHalf, 0x81, 0x9A, {}};  // ★
  m.screen.cells[3] = Cell{CellKind::kRightHalf, 0x81, 0x9A, {}};
  Put(m, 5, 1, "X");
  for (int width : {1, 2}) {
    FakeTerminal t(width);
    ASSERT_NO_FATAL_FAILURE(RenderAfresh(t));
    EXPECT_EQ(t.glyph[0][0] + t.glyph[0][1], "ﾟC") << width;
    EXPECT_EQ(t.glyph[0][2], "★") << width;
    EXPECT_EQ(t.glyph[0][4], "X") << width;
  }
}

TEST_F(TerminalRenderer, ChangingHalfOfATwoCellCharacterRedrawsItWhole) {
  m.screen.cells[10] = Cell{CellKind::kLeftHalf, 0x8A, 0xBF, {}};
  m.screen.cells[11] = Cell{CellKind::kRightHalf, 0x8A, 0xBF, {}};
  m.screen.cells[12] = Cell{CellKind::kLeftHalf, 0x8E, 0x9A, {}};
  m.screen.cells[13] = Cell{CellKind::kRightHalf, 0x8E, 0x9A, {}};
  FakeTerminal t;
  Render(t);
  // Overwriting the right half of the first blanks its left half; the second stays.
  m.screen.cells[10] = Cell{};
  Put(m, 12, 1, "A");
  Render(t);
  EXPECT_TRUE(t.written[0][10]);
  EXPECT_TRUE(t.written[0][11]);
  EXPECT_FALSE(t.written[0][12]);
  EXPECT_EQ(t.glyph[0][11], "A");
  // A two-cell character over two one-cell ones: both cells are drawn in one go.
  m.screen.cells[20] = Cell{CellKind::kLeftHalf, 0x8A, 0xBF, {}};
  m.screen.cells[21] = Cell{CellKind::kRightHalf, 0x8A, 0xBF, {}};
  Render(t);
  EXPECT_TRUE(t.written[0][20]);
  EXPECT_EQ(t.glyph[0][21], "");
}

TEST_F(TerminalRenderer, CursorFollowsTheModel) {
  FakeTerminal t;
  Render(t);
  EXPECT_FALSE(t.cursorVisible);
  m.screen.cursorShown = true;
  SetWindow(m, 11, 6, 40, 10);
  MoveCursor(m, 3, 2);
  Render(t);
  EXPECT_TRUE(t.cursorVisible);
  EXPECT_EQ(t.row, 7);
  EXPECT_EQ(t.column, 13);
  Render(t);
  EXPECT_EQ(out, "");  // nothing changed: nothing written
  // Drawing moves the terminal's cursor: it is hidden meanwhile and put back.
  WriteText(m, "ab");
  Render(t);
  EXPECT_TRUE(t.cursorVisible);
  EXPECT_EQ(t.Row(7), "            ab");
  EXPECT_EQ(t.column, 15);
  SetCursorMode(m, 2);
  Render(t);
  EXPECT_FALSE(t.cursorVisible);
}

TEST_F(TerminalRenderer, TooSmallTerminalGetsTheSizeNeededAndHowToLeave) {
  FakeTerminal t;
  Render(t);
  const struct {
    TerminalSize size;
    std::vector<std::string> rows;
  } cases[] = {
      {{79, 24},
       {"Pelmix needs a terminal of at least 80 x 24; this one is 79 x 24.",
        "Make it larger, or press q to leave."}},
      {{40, 10},
       {"Pelmix needs a terminal", "of at least 80 x 24;", "this one is 40 x 10.",
        "Make it larger, or press q to leave."}},
      {{12, 2}, {"Pelmix needs", "a terminal"}},  // as much as fits
  };
  for (const auto& c : cases) {
    out.clear();
    RenderTooSmall(c.size, screen, out);
    t.Feed(out);
    ASSERT_EQ(t.error, "");
    for (std::size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(t.Row(int(r) + 1), c.rows[r]);
    EXPECT_EQ(t.Row(int(c.rows.size()) + 1), "");
  }
  Put(m, 1, 1, "back");
  Render(t);
  EXPECT_EQ(t.Row(1), "back");
  for (int r = 2; r <= 25; ++r) EXPECT_EQ(t.Row(r), "") << r;
  EXPECT_EQ(t.look[24][79].bg, 40);
}

// 24 rows show screen rows 2 to 25, and the cursor with them; row 1 is left out.
TEST_F(TerminalRenderer, TerminalOfTwentyFourRowsShowsRowsTwoToTwentyFive) {
  EXPECT_EQ(TopRowFor({80, 24}), 2);
  EXPECT_EQ(TopRowFor({80, 25}), 1);
  EXPECT_EQ(TopRowFor({120, 50}), 1);
  EXPECT_EQ(TopRowFor({80, 23}), 0);
  EXPECT_EQ(TopRowFor({79, 25}), 0);
  EXPECT_EQ(TopRowFor({0, 0}), 1);  // a terminal that does not tell
  Put(m, 1, 1, "unseen");
  Put(m, 1, 2, "second");
  Put(m, 1, 25, "last");
  m.screen.cursorShown = true;
  MoveCursor(m, 5, 10);
  screen.topRow = 2;
  FakeTerminal t;
  Render(t);
  EXPECT_EQ(t.Row(1), "second");
  EXPECT_EQ(t.Row(24), "last");
  EXPECT_EQ(t.Row(25), "");
  EXPECT_EQ(t.WrittenCount(), 10);  // not "unseen" in the row left out
  EXPECT_TRUE(t.cursorVisible);
  EXPECT_EQ(std::make_pair(t.row, t.column), std::make_pair(9, 5));
  MoveCursor(m, 5, 1);  // a cursor on the row left out is not shown anywhere
  Render(t);
  EXPECT_FALSE(t.cursorVisible);
  Put(m, 1, 25, "LAST");
  Render(t);
  EXPECT_EQ(t.Row(24), "LAST");
}

}  // namespace
}  // namespace pelmix
