// The section window: frame, note, values at the places of their names, and the saved
// graphics under it.
#include "calculator/calculator.h"
#include "console/keys.h"
#include "text/sjis.h"

namespace pelmix {
namespace {

// Each of these two-byte codes lies in the range the console draws in one cell, so a frame line's
// length is counted in codes, not bytes.
constexpr std::string_view kTopLeft = "\x86\x4F";
constexpr std::string_view kHorizontal = "\x86\x43";
constexpr std::string_view kTopRight = "\x86\x53";
constexpr std::string_view kVertical = "\x86\x45";
constexpr std::string_view kBottomLeft = "\x86\x57";
// Two lines, "[R:閉]" and the bottom-right corner: 12 bytes, 9 cells.
constexpr std::string_view kBottomEnd = "\x86\x43\x86\x43[R:\x95\xC2]\x86\x5B";
constexpr std::string_view kTitleOpen = "\x81\x73 ";
constexpr std::string_view kTitleClose = " \x81\x74";
constexpr std::string_view kCalculatorLabel = "<Tallivox>";
constexpr std::string_view kValueCover = "   ";  // covers a row's name

constexpr int kCursorShown = 3, kCursorHidden = 2;
constexpr int kBufferStride = 64;
constexpr int kLeftFrameByte = kSectionLeftColumn - 1;  // byte b lies under column b + 1
constexpr std::uint8_t kLeftDotsKept = 0xC0;

void FrameColour(SectionContext& c) {
  SetColours(c.machine, c.options.sectionFrameColour, c.options.sectionFrameReverse);
}
void TextColour(SectionContext& c) {
  SetColours(c.machine, c.options.sectionTextColour, c.options.sectionTextReverse);
}
void InputColour(SectionContext& c) {
  SetColours(c.machine, c.options.inputValueColour, c.options.inputValueReverse);
}

void WriteAt(Machine& m, int column, int row, std::string_view text) {
  MoveCursor(m, column, row);
  WriteText(m, text);
}

// The whole line is drawn first and the title is then written over it from column 2, so the
// horizontal line shows on past a title shorter than w cells.
void DrawTopLine(SectionContext& c, int w) {
  MoveCursor(c.machine, 1, 1);
  WriteText(c.machine, kTopLeft);
  for (int i = 0; i < w; ++i) WriteText(c.machine, kHorizontal);
  WriteText(c.machine, kTopRight);
  LongText title = kTitleOpen + TrimRight(c.state.description.view());
  title += kTitleClose;
  WriteAt(c.machine, 2, 1, BlankCursorControls(title.view()).view());
}

void DrawBottomLine(SectionContext& c, int n, int w) {
  MoveCursor(c.machine, 1, n + 2);
  WriteText(c.machine, kBottomLeft);
  // The end piece brings nine cells of its own, so the fill is shortened by kMinTextWidth; a w at
  // or below that draws no fill at all.
  for (int i = 0; i < w - kMinTextWidth; ++i) WriteText(c.machine, kHorizontal);
  WriteText(c.machine, kBottomEnd);
}

// Column 0 marks a row without a place in the window. MoveCursor ignores column 0, so without this
// test the value would land wherever the cursor happens to stand.
bool Shown(const SheetRow& row) { return row.col != 0; }

// A note window takes the keys that the right button stands for: Esc, q, Enter and Space close
// it, and every other key typed in it is dropped, so that none reaches the menu.
void HandleNoteKeys(SectionContext& c) {
  while (!c.state.closeRequested && KeyWaiting(c.machine)) {
    const TypedKey key = ReadTypedKey(c.machine);
    if (!key.special &&
        (key.code == kEscByte || key.code == 'q' || key.code == kReturnByte || key.code == ' ')) {
      c.state.closeRequested = true;
    }
  }
}

}  // namespace

// The n text lines and two frame lines must end by row 24. Cursor row 10 with n = 5 gives 11;
// cursor row 20 gives 21 + 5 = 26, over 23, so the top moves up to 18 and the bottom line is row
// 24. An n above 22 would give a top below 1.
int SectionTopRow(int cursorRow, int n) {
  int top = cursorRow + 1;
  if (top + n > 23) top = 23 - n;
  return top;
}

namespace {

// The graphics under the window: its lines, from the byte under the left frame column to the
// last byte under the window; buffers of 64 bytes a line, from the area's first line.
PlaneArea CalcPlaneArea(const CalculatorState& s) {
  return {s.planeFirstLine, s.planeLastLine, kLeftFrameByte, s.planeLastByte};
}
PlaneLayout CalcPlaneLayout(const CalculatorState& s) {
  return {kCalcPlaneBufferBytes, kBufferStride, s.planeFirstLine, kLeftFrameByte};
}

}  // namespace

void SaveCalcPlanes(SectionContext& c) {
  MouseHide(c.machine);
  // The two leftmost dots under the left frame column keep the graphics.
  SavePlaneArea(c.machine, c.state.savedPlanes, CalcPlaneArea(c.state), CalcPlaneLayout(c.state),
                kLeftDotsKept);
  MouseShow(c.machine);
}

void RestoreCalcPlanes(SectionContext& c) {
  MouseHide(c.machine);
  RestorePlaneArea(c.machine, c.state.savedPlanes, CalcPlaneArea(c.state),
                   CalcPlaneLayout(c.state));
  MouseShow(c.machine);
}

void DrawCommentLine(SectionContext& c, int i) {
  FrameColour(c);
  WriteAt(c.machine, 1, i + 1, kVertical);
  TextColour(c);
  WriteText(c.machine, BlankCursorControls(c.state.comments.Line(i).view()).view());
  FrameColour(c);
  // The right frame is placed by column, not after the text, so it stays in line whatever the
  // text's length. It needs state.width to be set beforehand.
  WriteAt(c.machine, c.state.width + 2, i + 1, kVertical);
}

void DrawValues(SectionContext& c) {
  const ValueSheet& sheet = c.state.sheet;
  // Each line that holds a value is drawn once, however many values stand on it: all lines
  // are drawn before any value, so drawing one again would change nothing.
  std::array<bool, kMaxCommentLines + 2> drawn{};
  for (int j = 1; j <= sheet.rowCount; ++j) {
    const SheetRow& row = sheet.Row(j);
    if (!Shown(row)) continue;
    int i = row.row - 1;
    if (i < 1 || i > c.state.comments.count || drawn[static_cast<std::size_t>(i)]) continue;
    drawn[static_cast<std::size_t>(i)] = true;
    DrawCommentLine(c, i);
  }
  for (int j = 1; j <= sheet.rowCount; ++j) {
    const SheetRow& row = sheet.Row(j);
    if (!Shown(row)) continue;
    if (row.isInput) {
      InputColour(c);
    } else {
      TextColour(c);
    }
    WriteAt(c.machine, row.col, row.row, kValueCover);
    // A value wider than the room left (F40.2 of 1234.5) keeps its whole text in the sheet.
    const LongText shown = BlankCursorControls(row.valueText.view());
    WriteAt(c.machine, row.col, row.row,
            BeforeLastCell(shown.view(), row.col, row.row, c.state.width + 3,
                           c.state.comments.count + 2));
  }
}

// A row with column 0 passes the range test, but MoveCursor then ignores the call and the cursor
// stays where it was.
void PlaceCursorOnRow(SectionContext& c, int i) {
  if (i < 1 || i > kMaxSheetRows) return;
  const SheetRow& row = c.state.sheet.Row(i);
  MoveCursor(c.machine, row.col, row.row);
}

void RunSectionWindow(SectionContext& c, int n, int w) {
  Machine& m = c.machine;
  CalculatorState& s = c.state;
  s.closeRequested = false;
  s.width = static_cast<std::int16_t>(w);
  FrameColour(c);

  s.top = SectionTopRow(CursorRow(m), n);
  s.planeFirstLine = 16 * (s.top - 1) - 3;
  s.planeLastLine = 16 * (s.top + n + 1) - 2;
  s.planeLastByte = kSectionLeftColumn + w;
  SaveCalcPlanes(c);

  SetWindow(m, kSectionLeftColumn, s.top, kSectionLeftColumn + w + 2, s.top + n + 1);
  DrawTopLine(c, w);
  for (int i = 1; i <= n; ++i) DrawCommentLine(c, i);
  DrawBottomLine(c, n, w);

  if (s.isCalculator) {
    WriteAt(m, 2, n + 2, kCalculatorLabel);
    Recalculate(s.sheet);
    DrawValues(c);
    s.sheet.currentRow = 1;
    SetCursorMode(m, kCursorShown);
    PlaceCursorOnRow(c, 1);
  }

  // The press that opened the window is waited out.
  do {
    RightReleaseInfo(m);
  } while (m.mouse.status.rightDown);
  for (;;) {
    RightPressInfo(m);
    bool rightDown = m.mouse.status.rightDown != 0;
    if (s.isCalculator) {
      HandleCalcKey(c);
    } else if (c.options.menuTakesKeys) {
      HandleNoteKeys(c);
    }
    if (rightDown || s.closeRequested) break;
  }
  if (!s.closeRequested) {
    do {
      RightReleaseInfo(m);
    } while (m.mouse.status.rightDown);
  }

  SetReverse(m, 0);
  SetCursorMode(m, kCursorHidden);
  ClearWindow(m);
  SetWindow(m, 1, 1, kScreenColumns, ConsoleRows(m));
  RestoreCalcPlanes(c);
}

}  // namespace pelmix
