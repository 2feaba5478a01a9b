/*
 * Looks up a code's entry in the generated tables and unpacks it into a width and a pointer into
 * kFontBits, so no glyph data is copied.
 */
#include "frontends/picture/font.h"

#include "frontends/picture/font_table.h"
#include "text/sjis.h"

namespace pelmix {
namespace {

GlyphBitmap FromEntry(std::uint32_t entry) {
  return GlyphBitmap{(entry & kFontWide) != 0 ? 16 : 8, kFontBits + (entry & ~kFontWide)};
}

}  // namespace

GlyphBitmap OneByteGlyph(std::uint8_t code) { return FromEntry(kOneByteFont[code]); }

GlyphBitmap DoubleByteGlyph(std::uint8_t lead, std::uint8_t trail) {
  // Tested before the lead byte is turned into a table index.
  if (!SjisLeadByte(lead)) return FromEntry(kPlaceholderFont[1]);
  return FromEntry(kDoubleByteFont[SjisLeadIndex(lead)][trail]);
}

}  // namespace pelmix
