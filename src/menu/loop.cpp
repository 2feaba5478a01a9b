#include "console/keys.h"
#include "menu/menu.h"

namespace pelmix {
namespace {

// What a key does in the menu: it moves the highlight, or it stands for a mouse action on the
// highlighted row, so that the mouse's rules decide what happens.
enum class MenuKey {
  kNone,         // dropped
  kPrevious,     // Up
  kNext,         // Down
  kFirst,        // Home (HOME/CLR)
  kLast,         // End (HELP)
  kLeftButton,   // Enter
  kRightButton,  // Right, Space
  kUpLevel,      // Left, Backspace: as a click on the title line
  kLeave,        // Esc, q: as a click outside the window
};

MenuKey MenuKeyOf(TypedKey key) {
  if (key.special) {
    switch (key.code) {
      case kKeyUpArrow:
        return MenuKey::kPrevious;
      case kKeyDownArrow:
        return MenuKey::kNext;
      case kKeyHomeClr:
        return MenuKey::kFirst;
      case kKeyHelp:
        return MenuKey::kLast;
      case kKeyRightArrow:
        return MenuKey::kRightButton;
      case kKeyLeftArrow:
        return MenuKey::kUpLevel;
      default:
        return MenuKey::kNone;
    }
  }
  switch (key.code) {
    case kReturnByte:
      return MenuKey::kLeftButton;
    case ' ':
      return MenuKey::kRightButton;
    case kBsByte:
      return MenuKey::kUpLevel;
    case kEscByte:
    case 'q':
      return MenuKey::kLeave;
    default:
      return MenuKey::kNone;
  }
}

// The entry a moving key highlights, from row h of n entries: the highlight moves among the
// entries only and does not wrap; from no entry (the pointer outside, or the title line) Down
// and Home take the first entry, Up and End the last (Up from the title line stays there).
int RowAfterMove(MenuKey key, int h, int n) {
  if (n <= 0) return h;
  switch (key) {
    case MenuKey::kFirst:
      return 1;
    case MenuKey::kLast:
      return n;
    case MenuKey::kNext:
      return h < 1 ? 1 : std::min(h + 1, n);
    case MenuKey::kPrevious:
      if (h == 0) return 0;
      return h < 0 ? n : std::max(h - 1, 1);
    default:
      return h;
  }
}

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

// Whether the left button's rule ends the menu on row r: the title line goes up one level,
// which the start directory does not have.
bool CanChoose(const LaunchPaths& paths, int r) { return !paths.subPath.empty() || r != 0; }

// The keys typed, one after the other, until one ends the menu (true, the choice highlighted)
// or opens a window. They are read before the buttons are asked about, so a key typed after a
// click stays for what the click opens, and every key typed before it is the menu's own.
bool TakeKeys(const MenuView& view, const LaunchPaths& paths, CalculatorState& calculator,
              std::int16_t& highlight) {
  Machine& m = view.machine;
  const Catalogue& catalogue = view.catalogue;
  while (KeyWaiting(m)) {
    const MenuKey key = MenuKeyOf(ReadTypedKey(m));
    const int h = highlight;
    if (key == MenuKey::kLeftButton) {
      // The left button's rule, on the highlighted row; no row, nothing.
      if (h >= 0 && CanChoose(paths, h)) return true;
    } else if (key == MenuKey::kRightButton) {
      if (h >= 1 && catalogue.Entry(h).hasSection) {
        OpenSectionWindow(m, view.options, catalogue, h, calculator);
        DrawWindow(view);
        // The highlight comes back to the entry, where the keys left it.
        highlight = -1;
        MoveHighlight(view, highlight, h);
        return false;
      }
    } else if (key == MenuKey::kUpLevel) {
      if (CanChoose(paths, 0)) {
        highlight = 0;
        return true;
      }
    } else if (key == MenuKey::kLeave) {
      highlight = -1;
      return true;
    } else if (key != MenuKey::kNone) {
      const int to = RowAfterMove(key, h, MenuCount(catalogue));
      if (to != h) MoveHighlight(view, highlight, to);
    }
  }
  return false;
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

  // The row the pointer was last seen on: the highlight follows the pointer when it moves to
  // another row, and stays where a key put it while the pointer stays.
  int pointerRow = highlight;

  while (!done) {
    MouseRead(m);
    const int r = RowUnderPointer(m, window, n);
    if (r != pointerRow) {
      pointerRow = r;
      if (r != highlight) MoveHighlight(view, highlight, r);
    }

    done = options.menuTakesKeys && TakeKeys(view, paths, calculator, highlight);
    if (done) break;

    RightPressInfo(m);
    LeftPressInfo(m);
    const bool leftDown = m.mouse.status.leftDown != 0, rightDown = m.mouse.status.rightDown != 0;
    // A button acts on the row under the pointer, wherever a key has put the highlight.
    if ((leftDown || rightDown) && highlight != r) {
      MoveHighlight(view, highlight, r);
      pointerRow = r;
    }
    if (leftDown && CanChoose(paths, highlight)) done = true;
    if (rightDown) {
      if (highlight < 0) {
        done = true;
      } else if (highlight >= 1 && catalogue.Entry(highlight).hasSection) {
        // Once a window has been shown no entry is highlighted, and the title line is what
        // a left press made at the same time chooses; the next pass highlights the row under
        // the pointer anew.
        if (OpenSectionWindow(m, options, catalogue, highlight, calculator)) {
          highlight = 0;
          pointerRow = 0;
        }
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
