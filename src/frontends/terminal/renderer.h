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
  std::array<Cell, kScreenColumns * kScreenRows> shown{};
  bool valid = false;
  CellAttr sgr;  // the terminal's current attributes, when sgrKnown
  bool sgrKnown = false;
  int row = 0, column = 0;     // the terminal's cursor, 0 when not known
  bool cursorVisible = false;  // the terminal's own cursor (hidden when the program starts)
  int cursorRow = 0, cursorColumn = 0;  // where it was last shown
};

// How wide a terminal draws a glyph, where every terminal agrees: 1, 2, or 0 when terminals
// differ (then the renderer places the cursor explicitly after it).
int CertainWidth(std::string_view glyph);

// The SGR sequence of an attribute: colour from bits 0 blue, 1 green, 2 red over black, and
// blink, underline, reverse as the terminal's own attributes.
std::string AttributeSequence(const CellAttr& attr);

// Appends to out what brings the terminal from screen to the model's text screen and cursor,
// and updates screen to match. Appends nothing when nothing changed.
void RenderFrame(const Machine& m, TerminalScreen& screen, std::string& out);

// Appends a one-line message in place of the screen, for a terminal smaller than 80 x 25;
// the next RenderFrame draws everything again.
void RenderTooSmall(TerminalSize size, TerminalScreen& screen, std::string& out);

}  // namespace pelmix
