#include "frontends/terminal/renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "console/glyphs.h"
#include "frontends/terminal/look_alike.h"
#include "text/utf8.h"
#include "text/wide.h"

namespace pelmix {
namespace {

constexpr std::string_view kPlaceholder = "?";

// A glyph may reach the terminal only as printable UTF-8: no C0 or C1 control, no DEL, nothing
// that could start or end an escape sequence, and nothing that turns text around.
bool IsSafeGlyph(std::string_view g) {
  if (g.empty() || g.size() > 16) return false;
  for (std::size_t i = 0; i < g.size();) {
    const std::optional<char32_t> c = NextCodePoint(g, i);
    if (!c) return false;
    const char32_t cp = *c;
    if (IsControlCode(cp)) return false;
    if ((cp >= 0x200E && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
        (cp >= 0x2066 && cp <= 0x2069)) {
      return false;
    }
  }
  return true;
}

// One glyph on the terminal: the cells from column (0-based) that it covers.
struct Unit {
  int column = 0;
  int width = 1;
  std::string glyph;
};

// The glyphs of the cells of one row that are to be drawn (dirty). A two-cell character whose
// right half has a glyph of its own (a box character and the continuation of its arm) is two
// one-cell glyphs.
int RowUnits(const Cell* row, const std::array<bool, kScreenColumns>& dirty,
             std::array<Unit, kScreenColumns>& units) {
  int n = 0;
  for (int c = 0; c < kScreenColumns;) {
    const Cell& cell = row[c];
    const bool pair = cell.kind == CellKind::kLeftHalf && c + 1 < kScreenColumns &&
                      row[c + 1].kind == CellKind::kRightHalf;
    if (!dirty[c] && !(pair && dirty[c + 1])) {
      c += pair ? 2 : 1;
      continue;
    }
    Unit& u = units[n++];
    u.column = c;
    u.width = 1;
    if (pair) {
      u.glyph = CellGlyph(cell);
      std::string right = CellGlyph(row[c + 1]);
      if (right.empty() || (right == " " && CertainColumns(u.glyph) != 1)) {
        // One glyph over both cells; a narrow one is padded with a blank, and one that fonts
        // would clip gives way to a stand-in of two columns.
        u.width = 2;
        c += 2;
        if (const std::string_view standIn = TwoColumnStandIn(u.glyph); !standIn.empty()) {
          u.glyph = standIn;
        }
      } else {
        Unit& v = units[n++];
        v.column = c + 1;
        v.width = 1;
        v.glyph = std::move(right);
        c += 2;
        if (!IsSafeGlyph(v.glyph)) {
          v.glyph = kPlaceholder;
        } else if (CertainColumns(v.glyph) == 2) {
          v.glyph = NarrowLookAlike(v.glyph);
        }
      }
    } else if (cell.kind == CellKind::kLeftHalf || cell.kind == CellKind::kRightHalf) {
      u.glyph = " ";  // half of a character whose other half is gone
      ++c;
    } else {
      u.glyph = CellGlyph(cell);
      ++c;
    }
    if (!IsSafeGlyph(u.glyph)) {
      u.glyph = kPlaceholder;
    } else if (CertainColumns(u.glyph) > u.width) {
      u.glyph = NarrowLookAlike(u.glyph);
    }
  }
  return n;
}

void AppendNumber(std::string& out, int n) {
  char buf[16];
  const int len = std::snprintf(buf, sizeof buf, "%d", n);
  out.append(buf, static_cast<std::size_t>(len));
}

void MoveTo(TerminalScreen& s, int row, int column, std::string& out) {
  if (s.row == row && s.column != 0 && s.column == column) return;
  if (s.row == row && s.column != 0 && column > s.column) {
    out += "\x1b[";
    if (column - s.column > 1) AppendNumber(out, column - s.column);
    out += 'C';
  } else {
    out += "\x1b[";
    AppendNumber(out, row);
    if (column > 1) {
      out += ';';
      AppendNumber(out, column);
    }
    out += 'H';
  }
  s.row = row;
  s.column = column;
}

// The terminal's colour digit of a PC-9801 colour.
char AnsiColour(const CellAttr& attr) {
  const int c = attr.colour;
  return static_cast<char>('0' + (((c & 4) ? 1 : 0) | ((c & 2) ? 2 : 0) | ((c & 1) ? 4 : 0)));
}

// Sets the terminal's attributes: where they are known, only what changes (the background
// stays black from the last full sequence).
void SetAttr(TerminalScreen& s, const CellAttr& attr, std::string& out) {
  if (s.sgrKnown && s.sgr == attr) return;
  if (!s.sgrKnown) {
    out += AttributeSequence(attr);
  } else {
    out += "\x1b[";
    const std::size_t first = out.size();
    auto part = [&](std::string_view p) {
      if (out.size() != first) out += ';';
      out += p;
    };
    if (AnsiColour(attr) != AnsiColour(s.sgr)) {
      const char fg[] = {'3', AnsiColour(attr)};
      part(std::string_view(fg, 2));
    }
    if (attr.blink != s.sgr.blink) part(attr.blink ? "5" : "25");
    if (attr.underline != s.sgr.underline) part(attr.underline ? "4" : "24");
    if (attr.reverse != s.sgr.reverse) part(attr.reverse ? "7" : "27");
    if (out.size() == first) {
      out.resize(first - 2);  // a colour whose bit 3 alone changed shows the same
    } else {
      out += 'm';
    }
  }
  s.sgr = attr;
  s.sgrKnown = true;
}

// Whether a cell shows as the cleared terminal does: a blank on black, neither reversed nor
// underlined (its colour and blinking show nothing on a blank).
bool ShowsAsCleared(const Cell& cell) {
  return cell.kind == CellKind::kSingle && cell.lead == ' ' && !cell.attr.reverse &&
         !cell.attr.underline;
}

// Where the terminal's cursor should go, from the model's cursor within its window (1-based,
// clamped to the screen).
void ModelCursor(const Machine& m, int& row, int& column) {
  row = std::clamp(m.screen.windowTop + m.screen.cursorRow - 1, 1, kScreenRows);
  column = std::clamp(m.screen.windowLeft + m.screen.cursorColumn - 1, 1, kScreenColumns);
}

// Phrases as lines of at most width bytes, a line holding as many whole phrases as fit; a phrase
// longer than a line is broken between its words, and a word longer than a line is cut.
void WrapPhrases(const std::vector<std::string>& phrases, std::size_t width,
                 std::vector<std::string>& lines) {
  std::vector<std::string> pieces;
  for (const std::string& phrase : phrases) {
    if (phrase.size() <= width) {
      pieces.push_back(phrase);
      continue;
    }
    for (std::size_t at = 0; at < phrase.size();) {
      const std::size_t end = std::min(phrase.find(' ', at), phrase.size());
      for (std::size_t cut = at; cut < end; cut += width) {
        pieces.push_back(phrase.substr(cut, std::min(width, end - cut)));
      }
      at = end + 1;
    }
  }
  std::string line;
  for (const std::string& piece : pieces) {
    if (!line.empty() && line.size() + 1 + piece.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += piece;
  }
  if (!line.empty()) lines.push_back(std::move(line));
}

}  // namespace

int TopRowFor(TerminalSize size) {
  if (size.columns == 0 && size.rows == 0) return 1;  // taken to be large enough
  if (size.columns < kLeastTerminalColumns || size.rows < kLeastTerminalRows) return 0;
  return size.rows >= kScreenRows ? 1 : kScreenRows - size.rows + 1;
}

std::string AttributeSequence(const CellAttr& attr) {
  std::string out = "\x1b[0;3";
  out += AnsiColour(attr);
  out += ";40";
  if (attr.blink) out += ";5";
  if (attr.underline) out += ";4";
  if (attr.reverse) out += ";7";
  out += 'm';
  return out;
}

void RenderFrame(const Machine& m, TerminalScreen& s, std::string& out) {
  const std::size_t start = out.size();
  const bool full = !s.valid;
  if (full) {
    // Cleared in the attributes of a blank, so that the terminal shows black blanks (as it
    // erases in the current background) and only the other cells are drawn.
    s.sgrKnown = false;
    SetAttr(s, CellAttr{}, out);
    out += "\x1b[H\x1b[2J";
    s.row = 1;
    s.column = 1;
  }
  // Screen row r + 1 (r 0-based) is terminal row r + 1 - hiddenRows.
  const int hiddenRows = s.topRow - 1;
  int cursorRow, cursorColumn;
  ModelCursor(m, cursorRow, cursorColumn);
  cursorRow -= hiddenRows;
  const bool wantCursor = m.screen.cursorShown && cursorRow >= 1;
  bool hidden = false;  // the cursor is hidden while cells are drawn, so that it does not flicker

  std::array<Unit, kScreenColumns> units;
  for (int r = hiddenRows; r < kScreenRows; ++r) {
    const Cell* now = &m.screen.cells[static_cast<std::size_t>(r) * kScreenColumns];
    Cell* shown = &s.shown[static_cast<std::size_t>(r) * kScreenColumns];
    // Identical bytes are identical cells: most rows of most frames end here.
    if (!full && std::memcmp(now, shown, sizeof(Cell) * kScreenColumns) == 0) continue;
    std::array<bool, kScreenColumns> dirty{};
    bool any = false;
    for (int c = 0; c < kScreenColumns; ++c) {
      dirty[c] = full ? !ShowsAsCleared(now[c]) : !(now[c] == shown[c]);
      any = any || dirty[c];
    }
    if (!any) {
      if (full) std::copy(now, now + kScreenColumns, shown);
      continue;
    }
    // A two-cell character is drawn whole, and writing into either half of one on the terminal
    // erases it: so a change in one half redraws both, in the new picture and in the old (none,
    // on a cleared terminal).
    for (bool grew = true; grew;) {
      grew = false;
      for (int c = 0; c + 1 < kScreenColumns; ++c) {
        const bool newPair =
            now[c].kind == CellKind::kLeftHalf && now[c + 1].kind == CellKind::kRightHalf;
        const bool oldPair = !full && shown[c].kind == CellKind::kLeftHalf &&
                             shown[c + 1].kind == CellKind::kRightHalf;
        if ((newPair || oldPair) && dirty[c] != dirty[c + 1]) {
          dirty[c] = dirty[c + 1] = true;
          grew = true;
        }
      }
    }
    const int n = RowUnits(now, dirty, units);
    for (int k = 0; k < n; ++k) {
      const Unit& u = units[k];
      if (s.cursorVisible && !hidden) {
        out += "\x1b[?25l";
        hidden = true;
        s.cursorVisible = false;
      }
      const int row = r + 1 - hiddenRows, column = u.column + 1;
      // A short way over blanks is shorter written than moved: "  " for ESC [ 2 C.
      const int gap = column - s.column;
      if (s.row == row && s.column != 0 && gap > 0 && gap <= 3 && s.sgrKnown && !s.sgr.reverse &&
          !s.sgr.underline && std::all_of(now + s.column - 1, now + u.column, ShowsAsCleared)) {
        out.append(static_cast<std::size_t>(gap), ' ');
        s.column = column;
      }
      MoveTo(s, row, column, out);
      SetAttr(s, now[u.column].attr, out);
      const int w = CertainColumns(u.glyph);
      if (w == 0 && u.width == 2) {
        // Blank both cells first, in case this terminal draws the glyph in one.
        out += "  ";
        s.column = 0;
        MoveTo(s, row, column, out);
      }
      out += u.glyph;
      for (int pad = w; pad > 0 && pad < u.width; ++pad) out += ' ';
      s.column = (w == 0 || column + u.width > kScreenColumns) ? 0 : column + u.width;
    }
    std::copy(now, now + kScreenColumns, shown);
  }
  s.valid = true;

  if (wantCursor) {
    if (out.size() != start || !s.cursorVisible || s.cursorRow != cursorRow ||
        s.cursorColumn != cursorColumn) {
      MoveTo(s, cursorRow, cursorColumn, out);
      if (!s.cursorVisible) out += "\x1b[?25h";
      s.cursorVisible = true;
      s.cursorRow = cursorRow;
      s.cursorColumn = cursorColumn;
    }
  } else if (s.cursorVisible) {
    out += "\x1b[?25l";
    s.cursorVisible = false;
  }
}

void RenderTooSmall(TerminalSize size, TerminalScreen& s, std::string& out) {
  const std::size_t width = size.columns > 0 ? static_cast<std::size_t>(size.columns) : 80;
  std::vector<std::string> lines;
  WrapPhrases(
      {"Pelmix needs a terminal",
       "of at least " + std::to_string(kLeastTerminalColumns) + " x " +
           std::to_string(kLeastTerminalRows) + ";",
       "this one is " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + "."},
      width, lines);
  WrapPhrases({"Make it larger,", "or press q to leave."}, width, lines);
  if (size.rows > 0 && lines.size() > static_cast<std::size_t>(size.rows)) {
    lines.resize(static_cast<std::size_t>(size.rows));
  }
  out += "\x1b[0m\x1b[?25l\x1b[2J";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += "\x1b[";
    AppendNumber(out, static_cast<int>(i) + 1);
    out += 'H';
    out += lines[i];
  }
  const int topRow = s.topRow;
  s = TerminalScreen{};
  s.topRow = topRow;
}

}  // namespace pelmix
