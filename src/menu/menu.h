// The menu window: the graphics saved under it, its drawing, and the mouse-driven selection
// loop that returns the user's choice.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "calculator/calculator.h"
#include "catalogue/catalogue.h"
#include "catalogue/options.h"
#include "catalogue/paths.h"
#include "console/console.h"
#include "text/fixed_text.h"

namespace pelmix {

// Each plane's buffer holds 400 lines of the window's 34 byte columns, indexed by the line's
// number on the screen.
inline constexpr int kPlaneBufferBytes = 13600;
inline constexpr int kPlaneBufferStride = 34;

// Saves the graphics of the three planes under the window with top row `top`, left column
// `left` and `count` entries, and clears them; ends with the heap error when the buffers cannot
// be had. RestorePlanes puts them back and releases the buffers; it needs the same arguments.
void SavePlanes(Machine& m, PlaneBuffers& buffers, int top, int left, int count);
void RestorePlanes(Machine& m, PlaneBuffers& buffers, int top, int left, int count);

// Where the window stands and the titles it shows.
struct MenuWindow {
  std::int16_t top = 2;   // text row of the top frame line
  std::int16_t left = 6;  // text column of the left frame column
  Text<30> currentTitle;  // the listed directory
  Text<30> parentTitle;   // the directory one level up, shown while the title line is highlighted
};

// The number of entries the window lists: the catalogue's count, kept within its table.
inline int MenuCount(const Catalogue& catalogue) {
  return std::clamp<int>(catalogue.count, 0, kMaxCatalogueEntries);
}

// What every drawing operation works on.
struct MenuView {
  Machine& machine;
  const LaunchOptions& options;
  const MenuWindow& window;
  const Catalogue& catalogue;
};

// The top frame line in the frame colours, then the title over it in the given colour.
void DrawTopLine(const MenuView& view, std::string_view title, int colour, bool reverse);
// The frame of entry line i; leaves the entry colours set.
void DrawRowFrame(const MenuView& view, int i);
// The description of entry i, in the colours that are set, underlined where asked.
void DrawEntryText(const MenuView& view, int i);
// The whole window, no entry highlighted.
void DrawWindow(const MenuView& view);
// Blanks over every cell of the window, its last column included.
void EraseWindow(const MenuView& view);

// Sets the window's top and left from a pointer position (pixels), centring it on the pointer
// and keeping it on the screen and right of the host's text.
void PlaceWindow(const Machine& m, MenuWindow& window, int count, int x, int y);
// The window row under the last pointer position read: 0 the title line, 1 .. count an entry,
// -1 anywhere else (bottom line, last column, outside).
std::int16_t RowUnderPointer(const Machine& m, const MenuWindow& window, int count);

// The menu's state for the whole run.
struct MenuState {
  MenuWindow window;
  PlaneBuffers planes;
};

// Shows the catalogue as a pop-up window at the pointer and runs it until the user chooses;
// returns the choice: -1 none, 0 up one level, 1 .. count an entry.
std::int16_t RunMenu(Machine& m, const LaunchOptions& options, const LaunchPaths& paths,
                     const Catalogue& catalogue, CalculatorState& calculator, MenuState& state);

}  // namespace pelmix
