#include "menu/menu.h"
#include "text/sjis.h"

namespace pelmix {
namespace {

constexpr int kWindowCells = 35;
// Between its frames the window is as wide as a description.
constexpr int kInnerCells = static_cast<int>(Description::kCapacity);
constexpr std::string_view kInnerBlanks = "                                ";
static_assert(kInnerBlanks.size() == kInnerCells);

// Frame codes: one-cell double-byte codes of the PC-9801.
#define PELMIX_HORIZONTAL "\x86\x43"
#define PELMIX_HORIZONTAL_8                                                                 \
  PELMIX_HORIZONTAL PELMIX_HORIZONTAL PELMIX_HORIZONTAL PELMIX_HORIZONTAL PELMIX_HORIZONTAL \
      PELMIX_HORIZONTAL PELMIX_HORIZONTAL PELMIX_HORIZONTAL

constexpr std::string_view kTopLine =
    "\x86\x4F" PELMIX_HORIZONTAL_8 PELMIX_HORIZONTAL_8 PELMIX_HORIZONTAL_8 PELMIX_HORIZONTAL_8
    "\x86\x53 ";
// "[L:確定]" and "[R:注釈]" name the left (confirm) and right (notes) buttons.
constexpr std::string_view kBottomLine =
    "\x86\x57"
    "[L:\x8A\x6D\x92\xE8]" PELMIX_HORIZONTAL "< Pelmix 2.0 >" PELMIX_HORIZONTAL
    "[R:\x92\x8D\x8E\xDF]"
    "\x86\x5B ";
constexpr std::string_view kTitleOpen = "\x86\x98";
constexpr std::string_view kTitleClose = "\x86\x99";

#undef PELMIX_HORIZONTAL_8
#undef PELMIX_HORIZONTAL

static_assert(kTopLine.size() == 69);
static_assert(kBottomLine.size() == 39);

int Flag(bool on, int value) { return on ? value : 0; }

// Moves the cursor; false when the console refused the move (a row it does not have, such as
// row 25 while the function-key line is shown). What would have gone there is then left out,
// so that it cannot land at the old cursor place, wrap into the screen around the window or
// scroll it.
bool MoveTo(Machine& m, int column, int row) {
  MoveCursor(m, column, row);
  return CursorColumn(m) == column && CursorRow(m) == row;
}

// The title and its two marks, centred over the top frame line. They are written apart so that
// a title cut inside a double-byte character cannot swallow the closing mark.
void WriteTitle(const MenuView& view, std::string_view title) {
  const int b = static_cast<int>(title.size());
  if (!MoveTo(view.machine, view.window.left + (kInnerCells - b) / 2, view.window.top)) return;
  WriteText(view.machine, kTitleOpen);
  WriteText(view.machine, BlankCursorControls(title));
  WriteText(view.machine, kTitleClose);
}

// An entry's line of the window, its frame codes marking its kind.
LongText EntryFrameLine(const MenuEntry& entry) {
  std::string_view leftCode = "\x86\x45", rightCode = "\x86\x45";
  if (entry.isCalculator) {
    leftCode = "\x86\x60";
    rightCode = "\x86\x68";
  } else if (entry.isDirectory) {
    leftCode = "\x85\xA3";
    rightCode = "\x85\xA3";
  } else if (entry.hasSection) {
    leftCode = "\x86\x5F";
    rightCode = "\x86\x67";
  }
  LongText line(leftCode);
  line += kInnerBlanks;
  line += rightCode;
  line += ' ';
  return line;
}

}  // namespace

void DrawTopLine(const MenuView& view, std::string_view title, int colour, bool reverse) {
  SetColours(view.machine, view.options.frameColour, view.options.frameReverse);
  if (MoveTo(view.machine, view.window.left, view.window.top)) {
    WriteText(view.machine, kTopLine);
  }
  SetColours(view.machine, colour, reverse);
  WriteTitle(view, title);
}

void DrawRowFrame(const MenuView& view, int i) {
  SetColours(view.machine, view.options.frameColour, view.options.frameReverse);
  if (MoveTo(view.machine, view.window.left, view.window.top + i)) {
    WriteText(view.machine, EntryFrameLine(view.catalogue.Entry(i)));
  }
  SetColours(view.machine, view.options.entryColour, view.options.entryReverse);
}

void DrawEntryText(const MenuView& view, int i) {
  if (!MoveTo(view.machine, view.window.left + 1, view.window.top + i)) return;
  const int step = view.options.underlineStep;
  if (step > 0 && i % step == 0)
    SetUnderline(view.machine, Flag(view.options.underlineOn, kUnderlineOn));
  WriteText(view.machine, BlankCursorControls(view.catalogue.Entry(i).description));
  SetUnderline(view.machine, 0);
}

void DrawWindow(const MenuView& view) {
  Machine& m = view.machine;
  SetColours(m, view.options.frameColour, view.options.frameReverse);
  if (MoveTo(m, view.window.left, view.window.top)) WriteText(m, kTopLine);
  if (MoveTo(m, view.window.left, view.window.top + MenuCount(view.catalogue) + 1)) {
    WriteText(m, kBottomLine);
  }
  WriteTitle(view, view.window.currentTitle);
  for (int i = 1; i <= MenuCount(view.catalogue); ++i) {
    DrawRowFrame(view, i);
    DrawEntryText(view, i);
  }
}

void EraseWindow(const MenuView& view) {
  SetReverse(view.machine, 0);
  const std::string blanks(kWindowCells, ' ');
  for (int row = view.window.top; row <= view.window.top + MenuCount(view.catalogue) + 1; ++row) {
    if (MoveTo(view.machine, view.window.left, row)) WriteText(view.machine, blanks);
  }
}

}  // namespace pelmix
