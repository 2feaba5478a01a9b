// The glyph bitmaps of the PC-9801 character set (generated at build time from GNU Unifont by
// src/frontends/picture/generator/make_font.cpp).
#pragma once

#include <cstdint>

#include "text/sjis.h"

namespace pelmix {

// Every glyph is 16 rows of one byte (8 dots wide) or two bytes (16 dots), bit 7 the leftmost
// dot, at an offset into kFontBits. An entry is that offset, with kFontWide set for 16 dots.
inline constexpr std::uint32_t kFontWide = 0x80000000u;

extern const unsigned char kFontBits[];
// One-byte codes.
extern const std::uint32_t kOneByteFont[256];
// Double-byte codes: [SjisLeadIndex(lead)][trail]. Codes without a glyph hold the placeholder.
extern const std::uint32_t kDoubleByteFont[kSjisLeadBytes][256];
// The placeholders for a code without a glyph, one cell and two.
extern const std::uint32_t kPlaceholderFont[2];

}  // namespace pelmix
