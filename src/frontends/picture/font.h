// The PC-9801's characters as dot patterns: 8 x 16 for a code of one cell, 16 x 16 for a code of
// two, taken at build time from GNU Unifont's Japanese variant, so the program needs no font file.
#pragma once

#include <cstdint>

namespace pelmix {

inline constexpr int kGlyphRows = 16;

struct GlyphBitmap {
  int width = 8;                        // dots: 8 or 16
  const unsigned char* rows = nullptr;  // kGlyphRows rows of width / 8 bytes, bit 7 leftmost
  bool Dot(int x, int y) const { return (rows[y * (width / 8) + x / 8] >> (7 - x % 8)) & 1; }
};

// The glyph of a one-byte code (ASCII, half-width katakana, a one-byte graphic code).
GlyphBitmap OneByteGlyph(std::uint8_t code);

// The glyph of a double-byte code. A code without a character, or whose lead byte starts none,
// gives a visible placeholder (in two cells for a lead byte that starts no code).
GlyphBitmap DoubleByteGlyph(std::uint8_t lead, std::uint8_t trail);

}  // namespace pelmix
