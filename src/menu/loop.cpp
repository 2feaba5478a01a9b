#include "menu/menu.h"

namespace pelmix {
namespace {

// Moves the highlight from the row that has it to row r, redrawing only those two lines.
void MoveHighlight(const MenuView& view, std::int16_t& highlight, int r) {
  Machine& m = view.machine;
  const LaunchOptions& o = view.options;
  const int old = highlight;
  if (old > 0) {
    SetColours(m, o.entryColour, o.entryReverse);
    DrawEntryText(view, old);
  }
  if (r > 0) {
    SetColours(m, o.highlightColour, o.highlightReverse);
    DrawEntryText(view, r);
  }
  // Over the highlighted title line the window names the directory one level up.
  if (r == 0) DrawTopLine(view, view.window.parentTitle, o.highlightColour, o.highlightReverse);
  if (old == 0) DrawTopLine(view, view.window.currentTitle, o.frameColour, o.frameReverse);
  highlight = static_cast<std::int16_t>(r);
  SetTextColor(m, o.entryColour);
}

}  // namespace

void PlaceWindow(const Machine& m, MenuWindow& window, int count, int x, int y) {
  const std::int16_t leftLimit = TextMemoryWord(m, 0x293) == 0x2000 ? 6 : 17;
  const std::int16_t n = static_cast<std::int16_t>(count);
  std::int16_t top = static_cast<std::int16_t>(static_cast<std::int16_t>(y) / 16 + 1 - n / 2);
  if (top + n > 23) top = static_cast<std::int16_t>(22 - n);
  if (top < 2) top = 2;
  std::int16_t left = static_cast<std::int16_t>(static_cast<std::int16_t>(x) / 8 - 16);
  if (left < leftLimit) {
    left = leftLimit;
  } else if (left > 44) {
    left = 44;
  }
  window.top = top;
  window.left = left;
}

std::int16_t RowUnderPointer(const Machine& m, const MenuWindow& window, int count) {
  const int column = m.mouse.status.x / 8 + 1;
  const int row = m.mouse.status.y / 16 + 1;
  if (window.left <= column && column <= window.left + 33 && window.top <= row &&
      row <= window.top + count) {
    return static_cast<std::int16_t>(row - window.top);
  }
  return -1;
}

std::int16_t RunMenu(Machine& m, const LaunchOptions& options, const LaunchPaths& paths,
                     const Catalogue& catalogue, CalculatorState& calculator, MenuState& state) {
  MenuWindow& window = state.window;
  const MenuView view{m, options, window, catalogue};
  const int n = MenuCount(catalogue);

  // The row that is highlighted: -1 none, 0 the title line, 1 .. n an entry; the choice at
  // the end.
  std::int16_t highlight = 0;
  bool done = false;
  MouseSetPointer(m);
  if (!m.mouse.perButtonDriver || options.pointerGiven) {
    MouseSetPosition(m, options.pointerX, options.pointerY);
  }
  MouseRead(m);
  PlaceWindow(m, window, n, m.mouse.status.x, m.mouse.status.y);
  SavePlanes(m, state.planes, window.top, window.left, n);
  window.currentTitle = DescribeDirectory(catalogue.directory);
  // A path, like every path of the run, is cut to its 79 bytes.
  window.parentTitle = DescribeDirectory(PathText(paths.basePath + paths.parentPath));
  DrawWindow(view);
  MouseShow(m);
  InterruptsOn(m);

  while (!done) {
    MouseRead(m);
    const int r = RowUnderPointer(m, window, n);
    if (r != highlight) MoveHighlight(view, highlight, r);
    RightPressInfo(m);
    LeftPressInfo(m);
    // The title line goes up one level, which the start directory does not have.
    if (m.mouse.status.leftDown && (!paths.subPath.empty() || highlight != 0)) {
      done = true;
    }
    if (m.mouse.status.rightDown) {
      if (highlight < 0) {
        done = true;
      } else if (highlight >= 1 && catalogue.Entry(highlight).hasSection) {
        // Once a window has been shown no entry is highlighted, and the title line is what
        // a left press made at the same time chooses.
        if (OpenSectionWindow(m, options, catalogue, highlight, calculator)) highlight = 0;
        DrawWindow(view);
      }
    }
  }

  // The window stays until both buttons are up, so the release cannot reach the host.
  do {
    RightReleaseInfo(m);
    LeftReleaseInfo(m);
  } while (m.mouse.status.leftDown || m.mouse.status.rightDown);

  InterruptsOff(m);
  MouseHide(m);
  RestorePlanes(m, state.planes, window.top, window.left, n);
  MouseShutdown(m);
  EraseWindow(view);
  return highlight;
}

}  // namespace pelmix
