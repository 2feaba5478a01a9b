// The picture a PC-9801 shows of the machine: 640 x 400 dots in the eight digital colours. A pure
// function of the machine's state, for the window front end and for picture dumps.
#pragma once

#include <array>
#include <cstdint>

#include "console/console.h"

namespace pelmix {

inline constexpr int kPictureWidth = kGraphicsWidth;
inline constexpr int kPictureHeight = kGraphicsHeight;

// A dot's colour as the planes hold it: bit 0 blue, bit 1 red, bit 2 green; so 0 black, 1 blue,
// 2 red, 3 magenta, 4 green, 5 cyan, 6 yellow, 7 white.
using Picture = std::array<std::uint8_t, kPictureWidth * kPictureHeight>;

// The red, green and blue of a colour (0-7).
std::array<std::uint8_t, 3> ColourRgb(int colour);

// The colour (0-7) nearest to red, green and blue.
int NearestColour(int red, int green, int blue);

// The pointer as the picture shows it, over everything else: moving it changes no dot of what
// is under it.
struct PointerPicture {
  bool shown = false;
  int x = 0, y = 0;  // its hot spot, the top left of its 16 x 16 dots
  // The masks as the driver reads them: a dot is (dot AND andMask) XOR xorMask, in every plane;
  // row i, bit 15 - j for the dot j to the right of the hot spot.
  std::array<std::uint16_t, 16> andMask{};
  std::array<std::uint16_t, 16> xorMask{};
  bool operator==(const PointerPicture&) const = default;

  // The dot at (px, py) whose colour under the pointer is `dot`, as it shows with the pointer.
  std::uint8_t Over(int px, int py, std::uint8_t dot) const {
    const int i = py - y, j = px - x;
    if (!shown || i < 0 || i >= 16 || j < 0 || j >= 16) return dot;
    if (((andMask[i] >> (15 - j)) & 1) == 0) dot = 0;
    if ((xorMask[i] >> (15 - j)) & 1) dot ^= 7;
    return dot;
  }
};

// Everything the picture shows, as read from the machine (the only place that reads it).
struct PictureSource {
  const std::array<Cell, kScreenColumns* kScreenRows>* cells = nullptr;
  const std::array<std::array<std::uint8_t, kPlaneBytes>, 3>* planes = nullptr;  // blue, red, green
  bool functionKeyLine = false;
  bool cursorShown = false;
  int cursorColumn = 1, cursorRow = 1;  // absolute, 1-80 and 1-25
  PointerPicture pointer;
};

PictureSource SourceOf(const Machine& m);

// Whether the picture changes with the blink phase: the cursor is shown, or a character blinks.
bool PictureBlinks(const PictureSource& source);

// The picture: the planes; over them the text layer, whose dots set by a cell's glyph (after
// underline, reverse and the text cursor) take the cell's colour while the others let the
// graphics through; the function-key line in row 25 when shown; the pointer on top. `blinkOn`
// is the blink phase: in the other one the cursor and blinking characters are not shown.
void DrawPicture(const PictureSource& source, bool blinkOn, Picture& picture);

// The same picture without the pointer.
void DrawPictureUnderPointer(const PictureSource& source, bool blinkOn, Picture& picture);

// Puts a picture into the three planes, dot for dot (what DrawPicture shows of planes alone).
void PictureToPlanes(const Picture& picture,
                     std::array<std::array<std::uint8_t, kPlaneBytes>, 3>& planes);

}  // namespace pelmix
