/*
 * Keeps the text screen as an array of cells and writes Shift-JIS text into it at a cursor that
 * counts from the window's corner, wrapping and scrolling inside the window. A two-cell character
 * is stored as two halves, and whatever overwrites, scrolls or clears cells also blanks halves
 * left alone. Changes to cells, window or cursor raise the version count, while attribute changes
 * affect only what is written later. The display memory calls give direct access to plane bytes
 * and rebuild text memory words from the cells.
 */
#include "console/screen.h"

#include <algorithm>

#include "console/internal.h"
#include "text/sjis.h"

namespace pelmix {
namespace {

using console_internal::CheckStop;

int WindowWidth(const TextScreen& s) { return s.windowRight - s.windowLeft + 1; }
int WindowHeight(const TextScreen& s) { return s.windowBottom - s.windowTop + 1; }

// Takes absolute positions from 1 without checking them: column 1 of row 2 is index 80.
Cell& CellRef(TextScreen& s, int column, int row) {
  return s.cells[(row - 1) * kScreenColumns + (column - 1)];
}

// Leaves the attribute alone, so a blanked half keeps its colour; clearing and scrolling set the
// attribute themselves.
void Blank(Cell& cell) {
  cell.kind = CellKind::kSingle;
  cell.lead = 0x20;
  cell.trail = 0;
}

// The codes are compared too, because a scroll can bring halves of two different characters side
// by side.
bool PairsWith(const Cell& left, const Cell& right) {
  return left.kind == CellKind::kLeftHalf && right.kind == CellKind::kRightHalf &&
         left.lead == right.lead && left.trail == right.trail;
}

// Blanks every half of a two-cell character in the row whose other half is gone.
void RepairRow(TextScreen& s, int row) {
  // Scans the full screen width, since a window edge may have cut a character whose other half
  // lies outside the window.
  for (int c = 1; c <= kScreenColumns; ++c) {
    Cell& cell = CellRef(s, c, row);
    if (cell.kind == CellKind::kLeftHalf &&
        (c == kScreenColumns || !PairsWith(cell, CellRef(s, c + 1, row)))) {
      Blank(cell);
    } else if (cell.kind == CellKind::kRightHalf &&
               (c == 1 || !PairsWith(CellRef(s, c - 1, row), cell))) {
      Blank(cell);
    }
  }
}

// Stores one cell at an absolute position; a half of a two-cell character that it overwrites
// takes its other half with it.
void PutCell(TextScreen& s, int column, int row, const Cell& cell) {
  // The neighbour has to be dealt with before the store, while the old cell still tells which half
  // it was.
  Cell& old = CellRef(s, column, row);
  if (old.kind == CellKind::kLeftHalf && column < kScreenColumns) {
    Cell& right = CellRef(s, column + 1, row);
    if (PairsWith(old, right)) Blank(right);
  } else if (old.kind == CellKind::kRightHalf && column > 1) {
    Cell& left = CellRef(s, column - 1, row);
    if (PairsWith(left, old)) Blank(left);
  }
  old = cell;
}

void ScrollWindowUp(TextScreen& s) {
  // Going from the top down reads each row before it is overwritten. A one-row window skips this
  // loop and is only blanked.
  for (int r = s.windowTop; r < s.windowBottom; ++r) {
    for (int c = s.windowLeft; c <= s.windowRight; ++c) CellRef(s, c, r) = CellRef(s, c, r + 1);
  }
  for (int c = s.windowLeft; c <= s.windowRight; ++c) {
    Cell& cell = CellRef(s, c, s.windowBottom);
    Blank(cell);
    cell.attr = s.attr;
  }
  for (int r = s.windowTop; r <= s.windowBottom; ++r) RepairRow(s, r);
}

// The column stays as it is; on the window's last row the text moves up instead of the cursor
// moving down.
void LineFeed(TextScreen& s) {
  if (s.cursorRow < WindowHeight(s)) {
    ++s.cursorRow;
  } else {
    ScrollWindowUp(s);
  }
}

// Moves the cursor one cell on, to the next row at the window's right edge.
void Advance(TextScreen& s, int cells) {
  s.cursorColumn += cells;
  // The wrap comes at once, not with the next character, so filling the last cell of the window's
  // last row already scrolls.
  if (s.cursorColumn > WindowWidth(s)) {
    s.cursorColumn = 1;
    LineFeed(s);
  }
}

void PutAtCursor(TextScreen& s, CellKind kind, std::uint8_t lead, std::uint8_t trail) {
  PutCell(s, s.windowLeft + s.cursorColumn - 1, s.windowTop + s.cursorRow - 1,
          Cell{kind, lead, trail, s.attr});
}

void WriteBytes(TextScreen& s, std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t b = bytes[i];
    switch (b) {
      case 0x07:  // bell: no sound here
        continue;
      case 0x08:
        // Backspace only moves the cursor: it erases nothing and stops at the window's left edge.
        if (s.cursorColumn > 1) --s.cursorColumn;
        continue;
      case 0x0A:
        LineFeed(s);
        continue;
      case 0x0D:
        s.cursorColumn = 1;
        continue;
      default:
        break;
    }
    if (!SjisLeadByte(b) || i + 1 == n) {  // a lead byte alone at the end takes a cell of its own
      PutAtCursor(s, CellKind::kSingle, b, 0);
      Advance(s, 1);
      continue;
    }
    std::uint8_t trail = bytes[++i];
    if (SjisOneCell(b, trail)) {
      PutAtCursor(s, CellKind::kNarrowPair, b, trail);
      Advance(s, 1);
      continue;
    }
    if (WindowWidth(s) < 2) {  // can never be shown: a blank stands for it
      PutAtCursor(s, CellKind::kSingle, 0x20, 0);
      Advance(s, 1);
      continue;
    }
    // In an 80-column window at column 80, a blank fills that cell and the character takes columns
    // 1 and 2 of the next row, so its halves never part.
    if (s.cursorColumn == WindowWidth(s)) {  // would start in the last column
      PutAtCursor(s, CellKind::kSingle, 0x20, 0);
      Advance(s, 1);
    }
    PutAtCursor(s, CellKind::kLeftHalf, b, trail);
    // A plain step is enough here, because the checks above guarantee room for the right half in
    // this row.
    ++s.cursorColumn;
    PutAtCursor(s, CellKind::kRightHalf, b, trail);
    Advance(s, 1);
  }
  ++s.version;
}

std::uint8_t TextMemoryByte(const Machine& m, int offset) {
  if (offset < 0 || offset >= kScreenColumns * kScreenRows * 2) return 0;
  // Each cell takes two bytes, the even offset being the low one: offset 162 is the low byte of
  // cell 81, at row 2, column 2.
  const Cell& cell = m.screen.cells[offset / 2];
  bool high = (offset % 2) == 1;
  if (cell.kind == CellKind::kSingle) return high ? 0 : cell.lead;
  // Double-byte codes are held as JIS: the row byte less 0x20 (bit 7 set in a right half),
  // then the cell byte.
  unsigned s1 = cell.lead, s2 = cell.trail;
  // For the code 82 A0 hex, j1 is (0x82 - 0x70) * 2 = 0x24 and j2 is 0xA0 - 0x7E = 0x22. The left
  // half then reads as the word 0x2204 and the right half as 0x2284.
  unsigned j1 = ((s1 - (s1 >= 0xE0 ? 0xB0u : 0x70u)) << 1) - (s2 < 0x9F ? 1u : 0u);
  unsigned j2 = s2 < 0x9F ? s2 - (s2 >= 0x80 ? 0x20u : 0x1Fu) : s2 - 0x7Eu;
  if (high) return static_cast<std::uint8_t>(j2);
  auto low = static_cast<std::uint8_t>(j1 - 0x20);
  return cell.kind == CellKind::kRightHalf ? static_cast<std::uint8_t>(low | 0x80) : low;
}

}  // namespace

void ConsoleStartup(Machine& m) {
  TextScreen& s = m.screen;
  s.windowLeft = 1;
  s.windowTop = 1;
  s.windowRight = kScreenColumns;
  s.windowBottom = ConsoleRows(m);
  // The cells and the current attribute are kept, and the cursor stays where it was unless it lies
  // off the console.
  s.cursorColumn = std::clamp(s.cursorColumn, 1, kScreenColumns);
  s.cursorRow = std::clamp(s.cursorRow, 1, ConsoleRows(m));
  ++s.version;
}

int ConsoleRows(const Machine& m) {
  return m.screen.functionKeyLine ? kScreenRows - 1 : kScreenRows;
}

void SetFunctionKeyLine(Machine& m, bool shown) {
  TextScreen& s = m.screen;
  s.functionKeyLine = shown;
  int rows = ConsoleRows(m);
  // The window shrinks to fit 24 rows but does not grow back when the line is hidden. The cursor
  // row is limited last, because it depends on the new height.
  if (s.windowBottom > rows) s.windowBottom = rows;
  if (s.windowTop > rows) s.windowTop = rows;
  s.cursorRow = std::min(s.cursorRow, WindowHeight(s));
  ++s.version;
}

void MoveCursor(Machine& m, int column, int row) {
  TextScreen& s = m.screen;
  // A position outside the window is ignored, not moved to the nearest edge.
  if (column < 1 || column > WindowWidth(s) || row < 1 || row > WindowHeight(s)) return;
  s.cursorColumn = column;
  s.cursorRow = row;
  ++s.version;
}

int CursorColumn(const Machine& m) { return m.screen.cursorColumn; }
int CursorRow(const Machine& m) { return m.screen.cursorRow; }

void SetWindow(Machine& m, int x1, int y1, int x2, int y2) {
  // A rectangle that does not fit is refused whole, leaving window and cursor as they were; row 25
  // is refused while the function-key line is shown.
  if (!(1 <= x1 && x1 <= x2 && x2 <= kScreenColumns && 1 <= y1 && y1 <= y2 &&
        y2 <= ConsoleRows(m))) {
    return;
  }
  TextScreen& s = m.screen;
  s.windowLeft = x1;
  s.windowTop = y1;
  s.windowRight = x2;
  s.windowBottom = y2;
  s.cursorColumn = 1;
  s.cursorRow = 1;
  ++s.version;
}

void ClearWindow(Machine& m) {
  CheckStop(m);
  TextScreen& s = m.screen;
  for (int r = s.windowTop; r <= s.windowBottom; ++r) {
    for (int c = s.windowLeft; c <= s.windowRight; ++c) {
      Cell& cell = CellRef(s, c, r);
      Blank(cell);
      cell.attr = s.attr;
    }
    // Clearing may have removed one half of a character that straddles the window's edge.
    RepairRow(s, r);
  }
  s.cursorColumn = 1;
  s.cursorRow = 1;
  ++s.version;
}

void WriteText(Machine& m, std::string_view text) {
  CheckStop(m);
  WriteBytes(m.screen, text);
}

void SetTextColor(Machine& m, int colour) {
  CellAttr& attr = m.screen.attr;
  // A plain colour also turns blinking off: 0x104 gives blinking colour 4, and a later 4 the same
  // colour steady. Values outside both ranges change nothing.
  if (colour >= 0 && colour <= 15) {
    attr.colour = static_cast<std::uint8_t>(colour);
    attr.blink = false;
  } else if (colour >= kBlink && colour <= kBlink + 15) {
    attr.colour = static_cast<std::uint8_t>(colour - kBlink);
    attr.blink = true;
  }
}

void SetReverse(Machine& m, int flag) { m.screen.attr.reverse = flag != 0; }
void SetUnderline(Machine& m, int flag) { m.screen.attr.underline = flag != 0; }
bool ReverseIsOn(const Machine& m) { return m.screen.attr.reverse; }

// Mode 2 hides the cursor and mode 3 shows it; other modes leave even the version alone.
void SetCursorMode(Machine& m, int mode) {
  if (mode == 2) {
    m.screen.cursorShown = false;
  } else if (mode == 3) {
    m.screen.cursorShown = true;
  } else {
    return;
  }
  ++m.screen.version;
}

void SetColours(Machine& m, int colour, bool reverse) {
  SetTextColor(m, colour);
  SetReverse(m, reverse ? kReverseOn : 0);
}

int DosMajorVersion(const Machine& m) { return m.dosMajorVersion; }

std::uint8_t& PlaneByte(Machine& m, Plane plane, int offset) {
  GraphicsPlanes& g = m.planes;
  // Counted on every call, since the caller may write through the reference after the return;
  // plain reads raise it too.
  ++g.version;
  auto index = static_cast<std::size_t>(plane);
  if (index >= g.bytes.size() || offset < 0 || offset >= kPlaneBytes) {
    // Zeroed each time, so a read outside the planes gives 0 and an earlier stray write does not
    // show up.
    g.scratch = 0;
    return g.scratch;
  }
  return g.bytes[index][static_cast<std::size_t>(offset)];
}

std::uint16_t TextMemoryWord(const Machine& m, int byteOffset) {
  // An even offset gives one whole cell, so a single "A" reads as 0x0041; an odd one joins the
  // high byte of a cell to the low byte of the next.
  return static_cast<std::uint16_t>(TextMemoryByte(m, byteOffset) |
                                    (TextMemoryByte(m, byteOffset + 1) << 8));
}

}  // namespace pelmix
