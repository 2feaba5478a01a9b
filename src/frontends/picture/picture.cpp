/*
 * Puts the picture together in layers. SourceOf gathers what is needed from the machine: it points
 * at the cells and planes and copies the rest, so a PictureSource is good only while its machine
 * exists. DrawPictureUnderPointer sets the dots from the planes first, then lets each text cell
 * paint over them. DrawPicture adds the pointer last, because its masks work on the dots already
 * there. PictureToPlanes goes the other way, from dots back to plane bytes.
 */
#include "frontends/picture/picture.h"

#include <algorithm>
#include <cstring>

#include "frontends/picture/font.h"

namespace pelmix {
namespace {

// The function-key line as MS-DOS leaves it: the ten keys' labels in reverse video, in two
// groups of five.
constexpr const char* kKeyLabels[10] = {"C1",   "CU",  "CA",  "S1",  "SU",
                                        "VOID", "NWL", "INS", "REP", "^Z"};
constexpr int kKeyLabelCells = 6;

// The column, counted from 1, where a key's six-cell field starts. Fields are 7 apart, which
// leaves one cell between them, and the second group stands 3 further right: key 4 takes columns
// 30-35 and key 5 starts at 40.
int KeyLabelColumn(int key) { return 2 + 7 * key + (key >= 5 ? 3 : 0); }

std::array<Cell, kScreenColumns> FunctionKeyLine() {
  std::array<Cell, kScreenColumns> row{};
  CellAttr label;
  label.colour = 7;
  label.reverse = true;
  for (int key = 0; key < 10; ++key) {
    const int first = KeyLabelColumn(key) - 1;
    const std::size_t length = std::strlen(kKeyLabels[key]);
    for (int i = 0; i < kKeyLabelCells; ++i) {
      Cell& cell = row[first + i];
      cell.attr = label;
      // The label starts in the field's second cell. For "CU", i = 1 and 2 take the letters; the
      // other four cells keep the default character but still get the reverse attribute, so every
      // field is equally wide.
      if (i >= 1 && static_cast<std::size_t>(i) <= length) {
        cell.lead = static_cast<std::uint8_t>(kKeyLabels[key][i - 1]);
      }
    }
  }
  return row;
}

// A text colour (bit 0 blue, bit 1 green, bit 2 red; bit 3 shows nothing) as a dot's colour.
std::uint8_t DotColour(int textColour) {
  // Text has green in bit 1 and red in bit 2, dots the reverse, so these two change places: 2
  // becomes 4, 4 becomes 2, and 6 stays 6. Bit 3 is dropped.
  return static_cast<std::uint8_t>((textColour & 1) | ((textColour & 4) ? 2 : 0) |
                                   ((textColour & 2) ? 4 : 0));
}

// The 16 rows of dots that a cell's glyph sets, bit 7 leftmost.
std::array<std::uint8_t, kGlyphRows> GlyphDots(const Cell& cell) {
  std::array<std::uint8_t, kGlyphRows> dots{};
  GlyphBitmap g;
  int half = 0;  // which 8 dots of the glyph the cell shows
  switch (cell.kind) {
    case CellKind::kSingle:
      g = OneByteGlyph(cell.lead);
      break;
    case CellKind::kNarrowPair:
    case CellKind::kLeftHalf:
      g = DoubleByteGlyph(cell.lead, cell.trail);
      break;
    case CellKind::kRightHalf:
      g = DoubleByteGlyph(cell.lead, cell.trail);
      half = 1;
      break;
  }
  // A glyph 8 dots wide has no right half. Without this return, half = 1 would read the next row's
  // byte, and on the last row one past the end.
  if (half >= g.width / 8) return dots;
  // A 16-dot glyph has two bytes a row, left then right: the right half of row 3 is rows[7].
  for (int y = 0; y < kGlyphRows; ++y) dots[y] = g.rows[y * (g.width / 8) + half];
  return dots;
}

void DrawPlanes(const PictureSource& s, Picture& picture) {
  const auto& planes = *s.planes;
  for (int offset = 0; offset < kPlaneBytes; ++offset) {
    // One byte from each plane gives the same 8 dots, bit 7 leftmost. Offset 81 covers dots
    // 648-655, which are x 8-15 of the second line.
    const unsigned blue = planes[0][offset], red = planes[1][offset], green = planes[2][offset];
    std::uint8_t* dot = &picture[static_cast<std::size_t>(offset) * 8];
    for (int bit = 7; bit >= 0; --bit) {
      *dot++ = static_cast<std::uint8_t>(((blue >> bit) & 1) | (((red >> bit) & 1) << 1) |
                                         (((green >> bit) & 1) << 2));
    }
  }
}

// Paints only the dots that are set after underline and inversion. Column and row count from 1.
void DrawCell(const Cell& cell, bool cursorHere, bool blinkOn, int column, int row,
              Picture& picture) {
  std::array<std::uint8_t, kGlyphRows> dots{};
  // In the off phase only the glyph goes. Underline and reverse still apply below, so a reversed
  // blinking cell turns into a solid block.
  if (!cell.attr.blink || blinkOn) dots = GlyphDots(cell);
  if (cell.attr.underline) dots[kGlyphRows - 1] = 0xFF;
  // Reverse and cursor cancel out, so the cursor stays visible on a reversed cell by showing it
  // normally. The underline was added before this and is inverted too.
  std::uint8_t invert = (cell.attr.reverse ? 0xFF : 0) ^ (cursorHere ? 0xFF : 0);
  const std::uint8_t colour = DotColour(cell.attr.colour);
  for (int y = 0; y < kGlyphRows; ++y) {
    const std::uint8_t bits = dots[y] ^ invert;
    if (bits == 0) continue;
    std::uint8_t* dot =
        &picture[static_cast<std::size_t>((row - 1) * kGlyphRows + y) * kPictureWidth +
                 (column - 1) * 8];
    for (int x = 0; x < 8; ++x) {
      if ((bits >> (7 - x)) & 1) dot[x] = colour;
    }
  }
}

// The loop bounds cut the pointer at the picture's edges: with x = -5 only columns 0-10 are
// visited, and with x = 630 only 630-639.
void DrawPointer(const PointerPicture& p, Picture& picture) {
  if (!p.shown) return;
  for (int y = std::max(p.y, 0); y < std::min(p.y + 16, kPictureHeight); ++y) {
    for (int x = std::max(p.x, 0); x < std::min(p.x + 16, kPictureWidth); ++x) {
      std::uint8_t& dot = picture[static_cast<std::size_t>(y) * kPictureWidth + x];
      dot = p.Over(x, y, dot);
    }
  }
}

}  // namespace

std::array<std::uint8_t, 3> ColourRgb(int colour) {
  // Dot colours have red in bit 1 and green in bit 2, so 5 gives {0, 255, 255}, cyan.
  return {static_cast<std::uint8_t>((colour & 2) ? 255 : 0),
          static_cast<std::uint8_t>((colour & 4) ? 255 : 0),
          static_cast<std::uint8_t>((colour & 1) ? 255 : 0)};
}

// The eight colours are the corners of the colour cube, so each channel can be rounded by itself:
// (200, 100, 130) gives 2 | 1 = 3, magenta.
int NearestColour(int red, int green, int blue) {
  return (blue >= 128 ? 1 : 0) | (red >= 128 ? 2 : 0) | (green >= 128 ? 4 : 0);
}

void PictureToPlanes(const Picture& picture,
                     std::array<std::array<std::uint8_t, kPlaneBytes>, 3>& planes) {
  for (int offset = 0; offset < kPlaneBytes; ++offset) {
    std::uint8_t blue = 0, red = 0, green = 0;
    const std::uint8_t* dot = &picture[static_cast<std::size_t>(offset) * 8];
    for (int bit = 7; bit >= 0; --bit, ++dot) {
      // Each dot gives one bit to each plane: a 5 at the left edge sets bit 7 in blue and green.
      // Bits above 2 are ignored.
      blue |= static_cast<std::uint8_t>((*dot & 1) << bit);
      red |= static_cast<std::uint8_t>(((*dot >> 1) & 1) << bit);
      green |= static_cast<std::uint8_t>(((*dot >> 2) & 1) << bit);
    }
    planes[0][offset] = blue;
    planes[1][offset] = red;
    planes[2][offset] = green;
  }
}

PictureSource SourceOf(const Machine& m) {
  const TextScreen& screen = m.screen;
  const Pointer& pointer = m.mouse.pointer;
  PictureSource s;
  s.cells = &screen.cells;
  s.planes = &m.planes.bytes;
  s.functionKeyLine = screen.functionKeyLine;
  s.cursorShown = screen.cursorShown;
  // The machine keeps the cursor relative to the window: column 1 in a window starting at 11 is
  // column 11 of the screen. The clamp keeps the result on the screen.
  s.cursorColumn = std::clamp(screen.windowLeft + screen.cursorColumn - 1, 1, kScreenColumns);
  s.cursorRow = std::clamp(screen.windowTop + screen.cursorRow - 1, 1, kScreenRows);
  s.pointer.shown = pointer.shownLevel >= 0 && pointer.shapeSet;
  s.pointer.x = pointer.x;
  s.pointer.y = pointer.y;
  // The masks as the driver reads them (its own convention, whatever the system assumed):
  // per-button, the first 16 rows, high byte first, are the pointer's shape; otherwise 16
  // screen-mask rows, then 16 cursor-mask rows, low byte first.
  const auto& b = pointer.masks;
  for (int i = 0; i < 16; ++i) {
    if (m.mouse.installedDriverIsPerButton) {
      const auto shape = static_cast<std::uint16_t>((b[2 * i] << 8) | b[2 * i + 1]);
      // With these two masks a set shape bit clears the dot and then flips it to 7, white, while a
      // clear bit leaves the dot as it was.
      s.pointer.andMask[i] = static_cast<std::uint16_t>(~shape);
      s.pointer.xorMask[i] = shape;
    } else {
      // Byte order matters here: bytes 0x01, 0x80 make 0x8001 in this branch but 0x0180 in the one
      // above.
      s.pointer.andMask[i] = static_cast<std::uint16_t>(b[2 * i] | (b[2 * i + 1] << 8));
      s.pointer.xorMask[i] = static_cast<std::uint16_t>(b[32 + 2 * i] | (b[32 + 2 * i + 1] << 8));
    }
  }
  return s;
}

bool PictureBlinks(const PictureSource& s) {
  if (s.cursorShown) return true;
  return std::any_of(s.cells->begin(), s.cells->end(),
                     [](const Cell& cell) { return cell.attr.blink; });
}

void DrawPicture(const PictureSource& s, bool blinkOn, Picture& picture) {
  DrawPictureUnderPointer(s, blinkOn, picture);
  DrawPointer(s.pointer, picture);
}

void DrawPictureUnderPointer(const PictureSource& s, bool blinkOn, Picture& picture) {
  DrawPlanes(s, picture);
  const std::array<Cell, kScreenColumns> keyLine = FunctionKeyLine();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // The key line stands in for row 25 only in the picture; the cells of the machine stay
      // untouched.
      const Cell& cell = s.functionKeyLine && row == kScreenRows
                             ? keyLine[column - 1]
                             : (*s.cells)[(row - 1) * kScreenColumns + (column - 1)];
      const bool cursorHere =
          s.cursorShown && blinkOn && column == s.cursorColumn && row == s.cursorRow;
      DrawCell(cell, cursorHere, blinkOn, column, row, picture);
    }
  }
}

}  // namespace pelmix
