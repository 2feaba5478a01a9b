// The machine's text screen as terminal output: a pure function from the model's cells and what
// the terminal shows now to the bytes that bring the terminal up to date. Only cells that
// changed are written; every cell is drawn as a glyph chosen here, never as the data's bytes.
#pragma once

#include <array>
#include <string>

#include "console/console.h"
#include "frontends/terminal/tty.h"

namespace pelmix {

// What the terminal shows, as far as the renderer has told it. A fresh record means unknown:
// the next frame clears the terminal and draws every cell.
struct TerminalScreen {
  int topRow = 1;  // the screen row in the terminal's first row (TopRowFor)
  std::array<Cell, kScreenColumns * kScreenRows> shown{};
  bool valid = false;
  CellAttr sgr;  // the terminal's current attributes, when sgrKnown
  bool sgrKnown = false;
  int row = 0, column = 0;     // the terminal's cursor, 0 when not known
  bool cursorVisible = false;  // the terminal's own cursor (hidden when the program starts)
  int cursorRow = 0, cursorColumn = 0;  // where it was last shown
};

// The least terminal that shows the screen: 80 columns and 24 rows, for no window ever needs
// row 1 (the menu starts at row 2 or lower, a note window one row below the cursor).
inline constexpr int kLeastTerminalColumns = kScreenColumns;
inline constexpr int kLeastTerminalRows = kScreenRows - 1;

// The screen row that a terminal of this size shows in its first row: 1 when it has 25 rows or
// more (or will not tell its size), 2 when it has 24, so that rows 2 to 25 show; 0 when it is
// too small for the screen.
int TopRowFor(TerminalSize size);

// The SGR sequence of an attribute: colour from bits 0 blue, 1 green, 2 red over black, and
// blink, underline, reverse as the terminal's own attributes.
std::string AttributeSequence(const CellAttr& attr);

// Appends to out what brings the terminal from screen to the model's text screen and cursor,
// from screen row screen.topRow on, and updates screen to match. Appends nothing when nothing
// changed. A cursor on a row above the terminal is hidden.
void RenderFrame(const Machine& m, TerminalScreen& screen, std::string& out);

// Appends a message in place of the screen, for a terminal smaller than 80 x 24: the size it
// needs, its own, and how to leave, wrapped to its width; the next RenderFrame draws everything
// again.
void RenderTooSmall(TerminalSize size, TerminalScreen& screen, std::string& out);

}  // namespace pelmix
