// The PC-9801's font.
#include "frontends/picture/font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/console.h"

namespace pelmix {
namespace {

// ---- the font ---------------------------------------------------------------------------------

bool HasInk(const GlyphBitmap& g, int fromX, int toX) {
  for (int y = 0; y < kGlyphRows; ++y) {
    for (int x = fromX; x <= toX; ++x) {
      if (g.Dot(x, y)) return true;
    }
  }
  return false;
}

bool SameGlyph(const GlyphBitmap& a, const GlyphBitmap& b) {
  if (a.width != b.width) return false;
  for (int y = 0; y < kGlyphRows; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.Dot(x, y) != b.Dot(x, y)) return false;
    }
  }
  return true;
}

TEST(Font, EveryGlyphIsAsWideAsItsCells) {
  for (int code = 0; code < 256; ++code) {
    ASSERT_EQ(OneByteGlyph(static_cast<std::uint8_t>(code)).width, 8) << code;
  }
  auto m = std::make_unique<Machine>();
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      MoveCursor(*m, 1, 1);
      WriteText(*m, std::string_view(bytes, 2));
      const CellKind kind = CellAt(*m, 1, 1).kind;
      if (kind != CellKind::kNarrowPair && kind != CellKind::kLeftHalf) continue;
      const int cells = kind == CellKind::kNarrowPair ? 1 : 2;
      ASSERT_EQ(
          DoubleByteGlyph(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)).width,
          8 * cells)
          << std::hex << lead << trail;
    }
  }
}

TEST(Font, EachWidthMismatchHasItsRule) {
  // Unifont's own 16-dot glyph, across both cells.
  const GlyphBitmap a = DoubleByteGlyph(0x82, 0xA0);
  EXPECT_TRUE(HasInk(a, 0, 3) && HasInk(a, 12, 15));
  // An 8-dot glyph in two cells is centred: × stays off the outer quarters.
  const GlyphBitmap times = DoubleByteGlyph(0x81, 0x7E);
  EXPECT_TRUE(HasInk(times, 4, 7) && HasInk(times, 8, 11));
  EXPECT_FALSE(HasInk(times, 0, 3) || HasInk(times, 12, 15));
  // Box drawing in two cells keeps its line in the left cell and its arm's continuation in the
  // right one, as the one-cell frame codes draw them, so that frames join.
  EXPECT_TRUE(SameGlyph(DoubleByteGlyph(0x84, 0xA1), DoubleByteGlyph(0x86, 0xAE)));  // ┌
  const GlyphBitmap corner = DoubleByteGlyph(0x84, 0xA1);
  const GlyphBitmap line = DoubleByteGlyph(0x86, 0x43);  // one-cell ─
  for (int y = 0; y < kGlyphRows; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(corner.Dot(8 + x, y), line.Dot(x, y)) << x << " " << y;
  }
  EXPECT_FALSE(HasInk(DoubleByteGlyph(0x84, 0xA2), 8, 15));  // ┐ has no right arm
  // A 16-dot glyph of a one-cell code is fitted into 8 dots, its last column blank: the title
  // marks, a one-cell voiced kana, the one-byte kanji.
  for (unsigned code : {0x8698u, 0x8699u, 0x85E4u, 0xF1u, 0xF5u}) {
    const GlyphBitmap g = code < 0x100 ? OneByteGlyph(static_cast<std::uint8_t>(code))
                                       : DoubleByteGlyph(code >> 8, code & 0xFF);
    EXPECT_TRUE(HasInk(g, 0, 3) && HasInk(g, 4, 6)) << std::hex << code;
    EXPECT_FALSE(HasInk(g, 7, 7)) << std::hex << code;
  }
  EXPECT_FALSE(SameGlyph(DoubleByteGlyph(0x86, 0x98), DoubleByteGlyph(0x86, 0x99)));
  // The control pictures are drawn, each its own.
  EXPECT_TRUE(HasInk(OneByteGlyph(0x01), 0, 7));
  EXPECT_FALSE(SameGlyph(OneByteGlyph(0x01), OneByteGlyph(0x02)));
  // No character, or none in Unifont (a user-defined code): the visible placeholder.
  const GlyphBitmap none = DoubleByteGlyph(0x82, 0x20);
  EXPECT_TRUE(HasInk(none, 0, 15));
  EXPECT_TRUE(SameGlyph(DoubleByteGlyph(0xF0, 0x40), none));
  EXPECT_TRUE(SameGlyph(DoubleByteGlyph(0x40, 0x40), none));
  EXPECT_TRUE(HasInk(DoubleByteGlyph(0x85, 0x7F), 0, 7));
  EXPECT_FALSE(HasInk(OneByteGlyph(' '), 0, 7));
}

}  // namespace
}  // namespace pelmix
