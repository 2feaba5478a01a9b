// The terminal's stand-ins for glyphs that it would draw wider than the PC-9801 does.
#pragma once

#include <string>
#include <string_view>

namespace pelmix {

// A one-column stand-in for a wide glyph that the PC-9801 draws in one cell (NEC's kana that
// Unicode has only in full width, the brackets of row 11, the one-byte kanji), which would
// otherwise push the rest of the row aside; "?" when there is none.
std::string NarrowLookAlike(std::string_view glyph);

}  // namespace pelmix
