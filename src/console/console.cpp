/*
 * Emulates a text screen, keyboard, mouse and graphics planes on the state held in Machine. Output
 * goes through a window and a cursor relative to it into a grid of cells, where a two-cell
 * character is stored as two matching halves. Input waits in a queue and is applied a little at a
 * time by the query functions, so that a polling program sees each button change. A query repeated
 * with nothing changed in between hands control to the front end, which waits for input; version
 * counters and hashes tell whether anything changed.
 */
#include "console/console.h"

#include <algorithm>
#include <cstring>

#include "text/exit.h"
#include "text/sjis.h"

namespace pelmix {
namespace {

// Double-byte codes that the console draws in one cell.
bool IsNarrowPair(std::uint8_t lead, std::uint8_t trail) {
  // The lead byte is the high one: 0x86 0x4F gives 0x864F, inside the range and one cell wide,
  // while 0x81 0x73 gives 0x8173 and takes two cells.
  unsigned code = (unsigned{lead} << 8) | trail;
  return code >= 0x8540 && code <= 0x869E;
}

int WindowWidth(const Machine& m) { return m.windowRight - m.windowLeft + 1; }
int WindowHeight(const Machine& m) { return m.windowBottom - m.windowTop + 1; }

// Column and row are absolute screen positions counted from 1, so column 1 of row 2 is index
// kScreenColumns. Nothing is checked here; callers keep within the screen.
Cell& CellRef(Machine& m, int column, int row) {
  return m.cells[(row - 1) * kScreenColumns + (column - 1)];
}

// The attribute is left as it was; callers that clear an area set it afterwards.
void Blank(Cell& cell) {
  cell.kind = CellKind::kSingle;
  cell.lead = 0x20;
  cell.trail = 0;
}

// The codes are compared too, since a scroll or clear can bring halves of two different characters
// side by side.
bool PairsWith(const Cell& left, const Cell& right) {
  return left.kind == CellKind::kLeftHalf && right.kind == CellKind::kRightHalf &&
         left.lead == right.lead && left.trail == right.trail;
}

// Blanks every half of a two-cell character in the row whose other half is gone.
void RepairRow(Machine& m, int row) {
  // The scan covers the full screen row, not just the window, because a window edge may cut
  // through a character and leave its other half outside.
  for (int c = 1; c <= kScreenColumns; ++c) {
    Cell& cell = CellRef(m, c, row);
    if (cell.kind == CellKind::kLeftHalf &&
        (c == kScreenColumns || !PairsWith(cell, CellRef(m, c + 1, row)))) {
      Blank(cell);
    } else if (cell.kind == CellKind::kRightHalf &&
               (c == 1 || !PairsWith(CellRef(m, c - 1, row), cell))) {
      Blank(cell);
    }
  }
}

// Stores one cell at an absolute position; a half of a two-cell character that it overwrites
// takes its other half with it.
void PutCell(Machine& m, int column, int row, const Cell& cell) {
  // Writing a two-cell character over itself shows why the old cell is checked first: storing the
  // new left half blanks the old right half, so storing the new right half finds a single cell and
  // leaves the new left half alone.
  Cell& old = CellRef(m, column, row);
  if (old.kind == CellKind::kLeftHalf && column < kScreenColumns) {
    Cell& right = CellRef(m, column + 1, row);
    if (PairsWith(old, right)) Blank(right);
  } else if (old.kind == CellKind::kRightHalf && column > 1) {
    Cell& left = CellRef(m, column - 1, row);
    if (PairsWith(left, old)) Blank(left);
  }
  old = cell;
}

void ScrollWindowUp(Machine& m) {
  // Rows are copied from the top down, so each is read before it is overwritten. In a window of
  // one row nothing is copied and that row is just cleared.
  for (int r = m.windowTop; r < m.windowBottom; ++r) {
    for (int c = m.windowLeft; c <= m.windowRight; ++c) CellRef(m, c, r) = CellRef(m, c, r + 1);
  }
  for (int c = m.windowLeft; c <= m.windowRight; ++c) {
    Cell& cell = CellRef(m, c, m.windowBottom);
    Blank(cell);
    cell.attr = m.attr;
  }
  for (int r = m.windowTop; r <= m.windowBottom; ++r) RepairRow(m, r);
}

// The column is kept, so a new line at the left edge needs a carriage return as well.
void LineFeed(Machine& m) {
  if (m.cursorRow < WindowHeight(m)) {
    ++m.cursorRow;
  } else {
    ScrollWindowUp(m);
  }
}

// Moves the cursor one cell on, to the next row at the window's right edge.
void Advance(Machine& m, int cells) {
  // The wrap happens as soon as the last column is filled, not at the next character: in a
  // 10-column window a cell written at column 10 puts the cursor at column 1 of the next row, and
  // on the bottom row it scrolls the window.
  m.cursorColumn += cells;
  if (m.cursorColumn > WindowWidth(m)) {
    m.cursorColumn = 1;
    LineFeed(m);
  }
}

void PutAtCursor(Machine& m, CellKind kind, std::uint8_t lead, std::uint8_t trail) {
  // Both positions count from 1, hence the -1: with windowLeft = 5, cursor column 1 is screen
  // column 5.
  PutCell(m, m.windowLeft + m.cursorColumn - 1, m.windowTop + m.cursorRow - 1,
          Cell{kind, lead, trail, m.attr});
}

void WriteBytes(Machine& m, std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t b = bytes[i];
    switch (b) {
      case 0x07:  // bell: no sound here
        continue;
      case 0x08:
        if (m.cursorColumn > 1) --m.cursorColumn;
        continue;
      case 0x0A:
        LineFeed(m);
        continue;
      case 0x0D:
        m.cursorColumn = 1;
        continue;
      default:
        break;
    }
    // No lead byte is carried over to the next call, so a double-byte character must be written
    // whole within one text.
    if (!SjisLeadByte(b) || i + 1 == n) {  // a lead byte alone at the end takes a cell of its own
      PutAtCursor(m, CellKind::kSingle, b, 0);
      Advance(m, 1);
      continue;
    }
    std::uint8_t trail = bytes[++i];
    if (IsNarrowPair(b, trail)) {
      PutAtCursor(m, CellKind::kNarrowPair, b, trail);
      Advance(m, 1);
      continue;
    }
    if (WindowWidth(m) < 2) {  // can never be shown: a blank stands for it
      PutAtCursor(m, CellKind::kSingle, 0x20, 0);
      Advance(m, 1);
      continue;
    }
    // The blank fills the last column and Advance wraps, so both halves then stand together on the
    // next row.
    if (m.cursorColumn == WindowWidth(m)) {  // would start in the last column
      PutAtCursor(m, CellKind::kSingle, 0x20, 0);
      Advance(m, 1);
    }
    PutAtCursor(m, CellKind::kLeftHalf, b, trail);
    // A plain step is enough here: the tests above left room for the right half on this row. Only
    // the step after the right half can wrap.
    ++m.cursorColumn;
    PutAtCursor(m, CellKind::kRightHalf, b, trail);
    Advance(m, 1);
  }
  // ScreenHash reuses its result for the cells until this number changes, so code that alters
  // cells must raise it.
  ++m.screenVersion;
}

void ActOnStop(Machine& m) {
  // Cleared first, so that the output and the front end's last picture do not run into the same
  // stop again.
  m.stopPending = false;
  WriteBytes(m, "^C\r\n");
  if (m.frontEnd != nullptr) m.frontEnd->Present(m);
  ExitProgram(255, "^C");
}

// A stop event only sets a flag. It takes effect at the next WriteText, ClearWindow or
// ReadKeyCode, so a loop that only asks for the mouse runs on until it writes something.
void CheckStop(Machine& m) {
  if (m.stopPending) ActOnStop(m);
}

// ---- input -----------------------------------------------------------------------------------

int ClampInt(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

constexpr std::size_t kTypeAheadBytes = 4096;

// The two queues must stay the same length, one held entry for each byte. held is a key code from
// 0 to 127, -1 for a key without such a code, or -2 for the second byte of a special key.
void PushKey(Machine& m, std::uint8_t byte, int held) {
  if (m.keyBuffer.size() >= kTypeAheadBytes) return;  // a full type-ahead buffer drops keys
  m.keyBuffer.push_back(byte);
  m.keyBufferHeld.push_back(held);
}

void SetKeyDown(Machine& m, int keyCode, bool down) {
  if (keyCode < 0 || keyCode > 127) return;
  // Keys are kept as a bit map, eight to a group: key code 58 is bit 2 of group 7. KeyHeld reads
  // the same layout.
  auto bit = static_cast<std::uint8_t>(1u << (keyCode % 8));
  if (down) {
    m.keysDown[keyCode / 8] |= bit;
  } else {
    m.keysDown[keyCode / 8] &= static_cast<std::uint8_t>(~bit);
  }
}

void Apply(Machine& m, const InputEvent& e) {
  ++m.eventsApplied;
  switch (e.kind) {
    case InputEvent::Kind::kPointer: {
      int x = ClampInt(e.x, 0, 639), y = ClampInt(e.y, 0, 399);
      // A move to the position already held sets no mark, and so holds back no button event.
      if (x != m.pointerX || y != m.pointerY) m.unseenPointer = true;
      m.pointerX = x;
      m.pointerY = y;
      break;
    }
    case InputEvent::Kind::kButtonDown:
    case InputEvent::Kind::kButtonUp: {
      bool down = e.kind == InputEvent::Kind::kButtonDown;
      bool left = e.button == 0;
      bool& state = left ? m.leftDown : m.rightDown;
      // A button event that repeats the present state must stop here: marking it unseen would hold
      // up the queue although nothing changed.
      if (state == down) break;
      state = down;
      // From here ApplyPending stands still until ButtonQuery has asked for this button.
      m.unseenButton = left ? 0 : 1;
      if (left && down) {
        ++m.leftPresses;
        m.leftPressX = m.pointerX;
        m.leftPressY = m.pointerY;
      } else if (left) {
        ++m.leftReleases;
        m.leftReleaseX = m.pointerX;
        m.leftReleaseY = m.pointerY;
      } else if (down) {
        ++m.rightPresses;
        m.rightPressX = m.pointerX;
        m.rightPressY = m.pointerY;
      } else {
        ++m.rightReleases;
        m.rightReleaseX = m.pointerX;
        m.rightReleaseY = m.pointerY;
      }
      break;
    }
    case InputEvent::Kind::kKey: {
      bool wasEmpty = m.keyBuffer.empty();
      int held = (e.keyCode >= 0 && e.keyCode <= 127) ? e.keyCode : -1;
      // A code of 0 announces a special key, which takes two bytes in the buffer: the 0 and then
      // the key code.
      if (e.code == 0) {
        // Both bytes or neither: a lone 0 would make the next key read as a special key.
        if (m.keyBuffer.size() + 2 > kTypeAheadBytes) break;
        PushKey(m, 0, held);
        PushKey(m, static_cast<std::uint8_t>(e.keyCode & 0xFF), -2);
      } else {
        PushKey(m, e.code, held);
      }
      // A key that arrives at an empty buffer counts as held at once; one behind others does so
      // only when ReadKeyCode takes it out.
      if (wasEmpty) m.pseudoHeldKey = held;
      break;
    }
    case InputEvent::Kind::kKeyDown:
      SetKeyDown(m, e.keyCode, true);
      break;
    case InputEvent::Kind::kKeyUp:
      SetKeyDown(m, e.keyCode, false);
      break;
    case InputEvent::Kind::kStop:
      m.stopPending = true;
      break;
  }
}

bool IsButtonEvent(const InputEvent& e) {
  return e.kind == InputEvent::Kind::kButtonDown || e.kind == InputEvent::Kind::kButtonUp;
}

// Applies pending events in order, as a user's input reaches a program that polls fast. After
// a button event nothing more is applied until a query of that button has seen it, so that a
// click is never lost; after a pointer move a button event waits until the position has been
// read, so that a press is seen where it was made.
void ApplyPending(Machine& m) {
  // Take a move, a left press and a left release in the queue. MouseRead applies the move and
  // stops before the press; LeftPressInfo then applies the press and stops before the release;
  // LeftReleaseInfo applies the release. Each query thus reports one step, though all three events
  // came together.
  while (!m.pending.empty() && m.unseenButton < 0) {
    if (m.unseenPointer && IsButtonEvent(m.pending.front())) return;
    InputEvent event = m.pending.front();
    m.pending.pop_front();
    Apply(m, event);
  }
}

// Applies the event at the head even if it is a button event that waits.
void ForceNext(Machine& m) {
  if (m.pending.empty()) return;
  InputEvent event = m.pending.front();
  m.pending.pop_front();
  Apply(m, event);
  ApplyPending(m);
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

std::uint64_t ScreenHash(Machine& m) {
  // Only the cells are cached. The cursor, window and pointer values are mixed in on each call,
  // because MouseShow and MouseHide change theirs without raising screenVersion.
  if (m.hashedScreenVersion != m.screenVersion) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Cell& c : m.cells) {
      h = Mix(h, (std::uint64_t{static_cast<std::uint8_t>(c.kind)} << 32) |
                     (std::uint64_t{c.lead} << 24) | (std::uint64_t{c.trail} << 16) |
                     (std::uint64_t{c.attr.colour} << 8) | (std::uint64_t{c.attr.blink} << 2) |
                     (std::uint64_t{c.attr.reverse} << 1) | std::uint64_t{c.attr.underline});
    }
    m.screenHash = h;
    m.hashedScreenVersion = m.screenVersion;
  }
  std::uint64_t h = m.screenHash;
  h = Mix(h, static_cast<std::uint64_t>(m.cursorColumn * 100 + m.cursorRow));
  h = Mix(h, static_cast<std::uint64_t>(m.windowLeft + 100 * m.windowTop + 10000 * m.windowRight +
                                        1000000 * m.windowBottom));
  h = Mix(h, (std::uint64_t{m.cursorShown} << 2) | (std::uint64_t{m.pointerShown} << 1) |
                 std::uint64_t{m.functionKeyLine});
  h = Mix(h, static_cast<std::uint64_t>(m.pointerShownLevel + 1000));
  return h;
}

std::uint64_t PlanesHash(Machine& m) {
  if (m.hashedPlanesVersion != m.planesVersion) {
    std::uint64_t h = 1099511628211ull;
    for (const auto& plane : m.planes) {
      // Eight bytes are taken at a time through memcpy, which has no alignment needs. The plane
      // size must be a multiple of 8, or the last step would read past the end.
      for (std::size_t i = 0; i < plane.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, plane.data() + i, sizeof word);
        h = Mix(h, word);
      }
    }
    m.planesHash = h;
    m.hashedPlanesVersion = m.planesVersion;
  }
  return m.planesHash;
}

// Kinds of query, for idle detection.
enum Query : int {
  kQueryMouseRead,
  kQueryLeftPress,
  kQueryLeftRelease,
  kQueryRightPress,
  kQueryRightRelease,
  kQueryKeyWaiting,
};

// True when the record shows that nothing has changed since the same query last ran; then
// the system is going round a loop without anything to do. Updates the record.
bool SameAsLastTime(Machine& m, Machine::PollRecord& record, int extra) {
  // A record not yet valid never matches, so a query's first call does not wait.
  Machine::PollRecord now{true, m.eventsApplied, ScreenHash(m), PlanesHash(m), extra};
  bool same = record.valid && record.events == now.events && record.screen == now.screen &&
              record.planes == now.planes && record.extra == now.extra;
  record = now;
  return same;
}

// Every query but ReadKeyCode: applies pending events; when the system is idle (nothing new
// since this query's last call), a waiting button event goes through, or else the front end
// blocks until input arrives.
void Poll(Machine& m, Machine::PollRecord& record, int extra) {
  // With an empty queue and no front end an idle query returns at once, and the caller's loop
  // keeps turning.
  ApplyPending(m);
  if (!SameAsLastTime(m, record, extra)) return;
  if (!m.pending.empty()) {
    ForceNext(m);
  } else if (m.frontEnd != nullptr) {
    m.frontEnd->Present(m);
    m.frontEnd->WaitForInput(m);
    ApplyPending(m);
  }
  // The record is taken again after the new input. Otherwise the next call would see that input as
  // a change and go one more idle round before waiting.
  record = Machine::PollRecord{true, m.eventsApplied, ScreenHash(m), PlanesHash(m), extra};
}

void ButtonQuery(Machine& m, Query kind, int button) {
  Poll(m, m.pollRecords[kind], 0);
  // The mark goes only after Poll, so the event this query reports is not overtaken by the next
  // one. An unseen event of the other button stays marked.
  if (m.unseenButton == button) m.unseenButton = -1;
}

int ButtonBits(const Machine& m) { return (m.leftDown ? 1 : 0) | (m.rightDown ? 2 : 0); }

// The masks of the pointer: an arrow, tip at (0, 0).
constexpr std::array<std::uint16_t, 16> kPointerRows = {
    0x8000, 0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00,
    0xFF80, 0xFFC0, 0xFFE0, 0x0E00, 0x0E00, 0x0700, 0x0700, 0x0380};
// They follow the 16 rows of the arrow in the per-button masks, which makes 21 rows or 42 bytes
// there.
constexpr std::array<std::uint16_t, 5> kPerButtonExtraRows = {0x0380, 0x01C0, 0x01C0, 0x00E0,
                                                              0x00E0};

void ResetDriver(Machine& m) {
  // Level -1 means hidden, and one MouseShow brings it to 0. The positions of earlier presses and
  // the buttons' present state are not reset.
  m.pointerShownLevel = -1;
  m.pointerShown = false;
  m.leftPresses = m.leftReleases = m.rightPresses = m.rightReleases = 0;
  m.mouseStatus = MouseStatus{};
}

std::uint8_t TextMemoryByte(const Machine& m, int offset) {
  // Each cell takes two bytes, the even offset the low one and the odd offset the high one.
  // Offsets outside the screen read as 0.
  if (offset < 0 || offset >= kScreenColumns * kScreenRows * 2) return 0;
  const Cell& cell = m.cells[offset / 2];
  bool high = (offset % 2) == 1;
  if (cell.kind == CellKind::kSingle) return high ? 0 : cell.lead;
  // Double-byte codes are held as JIS: the row byte less 0x20 (bit 7 set in a right half),
  // then the cell byte.
  unsigned s1 = cell.lead, s2 = cell.trail;
  // For 0x95 0xC2: (0x95 - 0x70) * 2 = 0x4A and 0xC2 - 0x7E = 0x44, so the left half reads 0x2A,
  // 0x44 and the right half 0xAA, 0x44. A trail below 0x9F belongs to the odd row before: 0x86
  // 0x43 gives 0x2B and 0x24.
  unsigned j1 = ((s1 - (s1 >= 0xE0 ? 0xB0u : 0x70u)) << 1) - (s2 < 0x9F ? 1u : 0u);
  unsigned j2 = s2 < 0x9F ? s2 - (s2 >= 0x80 ? 0x20u : 0x1Fu) : s2 - 0x7Eu;
  if (high) return static_cast<std::uint8_t>(j2);
  auto low = static_cast<std::uint8_t>(j1 - 0x20);
  return cell.kind == CellKind::kRightHalf ? static_cast<std::uint8_t>(low | 0x80) : low;
}

}  // namespace

// ---- console services -------------------------------------------------------------------------

void ConsoleStartup(Machine& m) {
  m.windowLeft = 1;
  m.windowTop = 1;
  m.windowRight = kScreenColumns;
  m.windowBottom = ConsoleRows(m);
  // The cursor keeps its place from before the start and is only brought inside the screen.
  m.cursorColumn = std::clamp(m.cursorColumn, 1, kScreenColumns);
  m.cursorRow = std::clamp(m.cursorRow, 1, ConsoleRows(m));
  ++m.screenVersion;
}

int ConsoleRows(const Machine& m) { return m.functionKeyLine ? kScreenRows - 1 : kScreenRows; }

void SetFunctionKeyLine(Machine& m, bool shown) {
  m.functionKeyLine = shown;
  int rows = ConsoleRows(m);
  // Showing the key line takes the last row away from a window that reaches it. Hiding the line
  // does not enlarge the window again; that takes a SetWindow.
  if (m.windowBottom > rows) m.windowBottom = rows;
  if (m.windowTop > rows) m.windowTop = rows;
  m.cursorRow = std::min(m.cursorRow, WindowHeight(m));
  ++m.screenVersion;
}

void MoveCursor(Machine& m, int column, int row) {
  // A position outside the window is ignored, not clamped. Text written next then goes on from the
  // old cursor place.
  if (column < 1 || column > WindowWidth(m) || row < 1 || row > WindowHeight(m)) return;
  m.cursorColumn = column;
  m.cursorRow = row;
  ++m.screenVersion;
}

int CursorColumn(const Machine& m) { return m.cursorColumn; }
int CursorRow(const Machine& m) { return m.cursorRow; }

void SetWindow(Machine& m, int x1, int y1, int x2, int y2) {
  // The corners are absolute and inclusive. If one is out of range the old window and cursor stay,
  // so the following output still goes to the old window.
  if (!(1 <= x1 && x1 <= x2 && x2 <= kScreenColumns && 1 <= y1 && y1 <= y2 &&
        y2 <= ConsoleRows(m))) {
    return;
  }
  m.windowLeft = x1;
  m.windowTop = y1;
  m.windowRight = x2;
  m.windowBottom = y2;
  m.cursorColumn = 1;
  m.cursorRow = 1;
  ++m.screenVersion;
}

void ClearWindow(Machine& m) {
  CheckStop(m);
  for (int r = m.windowTop; r <= m.windowBottom; ++r) {
    for (int c = m.windowLeft; c <= m.windowRight; ++c) {
      Cell& cell = CellRef(m, c, r);
      Blank(cell);
      // Cleared cells take the current attribute, so colour and reverse must be set before the
      // call.
      cell.attr = m.attr;
    }
    RepairRow(m, r);
  }
  m.cursorColumn = 1;
  m.cursorRow = 1;
  ++m.screenVersion;
}

void WriteText(Machine& m, std::string_view text) {
  CheckStop(m);
  WriteBytes(m, text);
}

void SetTextColor(Machine& m, int colour) {
  // 0x105 gives colour 5 blinking, 5 the same colour steady. Values outside both ranges leave the
  // attribute unchanged.
  if (colour >= 0 && colour <= 15) {
    m.attr.colour = static_cast<std::uint8_t>(colour);
    m.attr.blink = false;
  } else if (colour >= 0x100 && colour <= 0x10F) {
    m.attr.colour = static_cast<std::uint8_t>(colour - 0x100);
    m.attr.blink = true;
  }
}

void SetReverse(Machine& m, int flag) { m.attr.reverse = flag != 0; }
void SetUnderline(Machine& m, int flag) { m.attr.underline = flag != 0; }
bool ReverseIsOn(const Machine& m) { return m.attr.reverse; }

// Mode 2 hides the cursor and mode 3 shows it; other modes change nothing.
void SetCursorMode(Machine& m, int mode) {
  if (mode == 2) {
    m.cursorShown = false;
  } else if (mode == 3) {
    m.cursorShown = true;
  } else {
    return;
  }
  ++m.screenVersion;
}

bool KeyWaiting(Machine& m) {
  ApplyPending(m);
  // Keys typed ahead are reported without polling, so only an empty buffer can lead to a wait. The
  // wait may end with a mouse event, so the answer can still be false.
  if (m.keyBuffer.empty()) Poll(m, m.pollRecords[kQueryKeyWaiting], 0);
  return !m.keyBuffer.empty();
}

// Blocks until a byte is there. A special key needs two calls, the first giving 0 and the second
// its code. Without a front end and with nothing left in the queue the program ends, since no key
// could ever come.
std::uint8_t ReadKeyCode(Machine& m) {
  for (;;) {
    ApplyPending(m);
    CheckStop(m);
    if (!m.keyBuffer.empty()) break;
    if (!m.pending.empty()) {  // a button event waits for a query that is not coming
      ForceNext(m);
      continue;
    }
    if (m.frontEnd == nullptr) ExitProgram(kInputExhaustedExit, "no more input");
    m.frontEnd->Present(m);
    m.frontEnd->WaitForInput(m);
  }
  std::uint8_t code = m.keyBuffer.front();
  int held = m.keyBufferHeld.front();
  m.keyBuffer.pop_front();
  m.keyBufferHeld.pop_front();
  // The second byte of a special key carries -2 and leaves the held key set by its first byte.
  if (held != -2) m.pseudoHeldKey = held;
  // Taking a key counts as progress, so the next query does not take the loop for idle.
  ++m.eventsApplied;
  return code;
}

bool KeyHeld(Machine& m, int group, int mask) {
  if (group < 0 || group >= 16) return false;
  // The mask is part of the record: asking for another key of the same group is not a repeat of
  // the last question.
  Poll(m, m.keyHeldRecords[group], mask);
  int bits = m.keysDown[group];
  // The key typed last counts as held even without a key-down event: code 58 adds bit 2, mask 4,
  // when group 7 is asked for. All bits of the mask must be set for a true answer.
  if (m.pseudoHeldKey >= 0 && m.pseudoHeldKey / 8 == group) bits |= 1 << (m.pseudoHeldKey % 8);
  return (bits & mask) == mask;
}

void FlushKeyboard(Machine& m) {
  // Keys still in the queue are applied first so that they are dropped too. Keys behind a waiting
  // button event are not reached and survive.
  ApplyPending(m);
  m.keyBuffer.clear();
  m.keyBufferHeld.clear();
  ++m.eventsApplied;
}

int DosMajorVersion(const Machine& m) { return m.dosMajorVersion; }

// ---- mouse services ---------------------------------------------------------------------------

void MouseInit(Machine& m) {
  ResetDriver(m);
  m.perButtonDriver = m.driverIsPerButton;  // a two-button driver would change BX
}

void MouseSetPointer(Machine& m) {
  m.pointerMasks.fill(0);
  // The two layouts differ in byte order and content. The first row, 0x8000, is stored as 0x80,
  // 0x00 for the per-button driver. The other one gets the inverted screen mask, low byte first,
  // 0xFF, 0x7F, and from byte 32 the row itself as 0x00, 0x80.
  if (m.perButtonDriver) {
    for (int i = 0; i < 16; ++i) {
      m.pointerMasks[2 * i] = static_cast<std::uint8_t>(kPointerRows[i] >> 8);
      m.pointerMasks[2 * i + 1] = static_cast<std::uint8_t>(kPointerRows[i]);
    }
    for (int i = 0; i < 5; ++i) {
      m.pointerMasks[32 + 2 * i] = static_cast<std::uint8_t>(kPerButtonExtraRows[i] >> 8);
      m.pointerMasks[32 + 2 * i + 1] = static_cast<std::uint8_t>(kPerButtonExtraRows[i]);
    }
  } else {
    for (int i = 0; i < 16; ++i) {
      auto screen = static_cast<std::uint16_t>(~kPointerRows[i]);
      m.pointerMasks[2 * i] = static_cast<std::uint8_t>(screen);
      m.pointerMasks[2 * i + 1] = static_cast<std::uint8_t>(screen >> 8);
      m.pointerMasks[32 + 2 * i] = static_cast<std::uint8_t>(kPointerRows[i]);
      m.pointerMasks[32 + 2 * i + 1] = static_cast<std::uint8_t>(kPointerRows[i] >> 8);
    }
  }
  m.pointerShapeSet = true;
}

void MouseShow(Machine& m) {
  // The level never rises above 0, so surplus calls do not add up, whereas each MouseHide lowers
  // it further. pointerShown follows the latest call alone.
  if (m.pointerShownLevel < 0) ++m.pointerShownLevel;
  m.pointerShown = true;
}

void MouseHide(Machine& m) {
  --m.pointerShownLevel;
  m.pointerShown = false;
}

void MouseShutdown(Machine& m) {
  if (m.pointerShown) MouseHide(m);
  ResetDriver(m);
}

void MouseRead(Machine& m) {
  Poll(m, m.pollRecords[kQueryMouseRead], 0);
  // Once the position has been read, a button event queued behind the move may be applied by the
  // next query.
  m.unseenPointer = false;
  m.mouseStatus.x = static_cast<std::int16_t>(m.pointerX);
  m.mouseStatus.y = static_cast<std::int16_t>(m.pointerY);
}

void MouseSetPosition(Machine& m, int x, int y) {
  ApplyPending(m);  // moves made before the call do not override it
  m.pointerX = ClampInt(x, 0, 639);
  m.pointerY = ClampInt(y, 0, 399);
}

// Reports where the last left press was made, not where the pointer is now, and the presses since
// the last call. All queries share mouseStatus, so values still needed must be copied before the
// next one.
void LeftPressInfo(Machine& m) {
  ButtonQuery(m, kQueryLeftPress, 0);
  m.mouseStatus.leftDown = ButtonBits(m) & 1;
  m.mouseStatus.count = static_cast<std::int16_t>(m.leftPresses);
  m.mouseStatus.x = static_cast<std::int16_t>(m.leftPressX);
  m.mouseStatus.y = static_cast<std::int16_t>(m.leftPressY);
  m.leftPresses = 0;
}

void LeftReleaseInfo(Machine& m) {
  ButtonQuery(m, kQueryLeftRelease, 0);
  m.mouseStatus.leftDown = ButtonBits(m) & 1;
  m.mouseStatus.count = static_cast<std::int16_t>(m.leftReleases);
  m.mouseStatus.x = static_cast<std::int16_t>(m.leftReleaseX);
  m.mouseStatus.y = static_cast<std::int16_t>(m.leftReleaseY);
  m.leftReleases = 0;
}

void RightPressInfo(Machine& m) {
  ButtonQuery(m, kQueryRightPress, 1);
  if (m.perButtonDriver) {  // function 7: bit 0 is the right button
    m.mouseStatus.rightDown = m.rightDown ? 1 : 0;
    m.mouseStatus.count = static_cast<std::int16_t>(m.rightPresses);
    m.mouseStatus.x = static_cast<std::int16_t>(m.rightPressX);
    m.mouseStatus.y = static_cast<std::int16_t>(m.rightPressY);
  } else {  // function 5 with BX = 1: bit 1
    // Only rightDown is set on this path; count, x and y keep what an earlier query left there.
    m.mouseStatus.rightDown = (ButtonBits(m) >> 1) & 1;
  }
  m.rightPresses = 0;
}

void RightReleaseInfo(Machine& m) {
  ButtonQuery(m, kQueryRightRelease, 1);
  if (m.perButtonDriver) {
    m.mouseStatus.rightDown = m.rightDown ? 1 : 0;
    m.mouseStatus.count = static_cast<std::int16_t>(m.rightReleases);
    m.mouseStatus.x = static_cast<std::int16_t>(m.rightReleaseX);
    m.mouseStatus.y = static_cast<std::int16_t>(m.rightReleaseY);
  } else {
    m.mouseStatus.rightDown = (ButtonBits(m) >> 1) & 1;
  }
  m.rightReleases = 0;
}

void InterruptsOn(Machine& m) { m.interruptsEnabled = true; }
void InterruptsOff(Machine& m) { m.interruptsEnabled = false; }

// ---- memory -----------------------------------------------------------------------------------

std::uint8_t& PlaneByte(Machine& m, Plane plane, int offset) {
  // Counted as a change even for a mere read, since the caller may write through the reference. It
  // must write before the next query, or PlanesHash may miss the change.
  ++m.planesVersion;
  auto index = static_cast<std::size_t>(plane);
  if (index >= m.planes.size() || offset < 0 || offset >= kPlaneBytes) {
    // Set to 0 each time, so a read outside the plane gives 0 and a write there is lost.
    m.planeScratch = 0;
    return m.planeScratch;
  }
  return m.planes[index][static_cast<std::size_t>(offset)];
}

std::uint16_t TextMemoryWord(const Machine& m, int byteOffset) {
  // Low byte first: the left half of 0x95 0xC2 reads as 0x442A.
  return static_cast<std::uint16_t>(TextMemoryByte(m, byteOffset) |
                                    (TextMemoryByte(m, byteOffset + 1) << 8));
}

// Only queues the event; the state changes when a later query applies it.
void PostEvent(Machine& m, const InputEvent& event) { m.pending.push_back(event); }

}  // namespace pelmix
