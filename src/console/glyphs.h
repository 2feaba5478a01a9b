// What a cell of the text screen shows, as UTF-8, for front ends and screen dumps.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/console.h"

namespace pelmix {

// The glyph of one cell: ASCII as it is, half-width katakana from U+FF61, NEC's rows 9 to 12
// and the one-byte graphic codes from the PC-9801's own tables, other double-byte codes through
// CP932. A code without a glyph gives a visible placeholder (U+FFFD in one cell, U+3013 in two).
// Never gives a control character.
// The left half of a two-cell character carries its glyph. The right half gives "" when that
// glyph is wide (it covers both cells), the continuation of a box character's horizontal arm
// (so that boxes join), or else a blank.
std::string CellGlyph(const Cell& cell);

// The terminal columns that a glyph takes where every terminal agrees, added over its
// characters: 1 for ASCII and half-width katakana, 2 for East Asian Wide and Fullwidth; 0 when
// terminals differ on any of them (East Asian Ambiguous characters such as box drawing and most
// symbols, combining marks), so that a front end must place what follows explicitly.
int CertainColumns(std::string_view glyph);

// What a terminal draws for a two-cell character whose glyph is East Asian Ambiguous and missing
// from common monospaced fonts: a terminal draws it one column wide from a CJK font, clipped to
// its left half ("℃" as "°("). The stand-in takes two columns in every terminal ("ﾟC");
// empty when the glyph is drawn as it is.
std::string_view TwoColumnStandIn(std::string_view glyph);

// A whole text converted between Shift-JIS and UTF-8, or where it could not be.
struct TextConversion {
  std::string text;        // the converted text, when ok
  bool ok = true;          // false: failedAt is the offset of the first character without a
  std::size_t failedAt{};  // counterpart (or of bytes that are no character)
};

// Shift-JIS as UTF-8, each character as the screen shows it: bytes below 0x80 (control bytes
// included) as they are, half-width katakana, NEC's own codes 0x8540-0x86FC from the PC-9801's
// tables, every other double-byte code through CP932 (the user-defined codes as its private-use
// characters). A byte that starts no character, a code without one and a lead byte at the end
// fail.
TextConversion ShiftJisToUtf8(std::string_view sjis);

// UTF-8 as Shift-JIS: through CP932; a character that CP932 lacks but that the screen shows for
// one of NEC's own codes (the dashed frame lines, say) becomes that code, so that a text read
// with ShiftJisToUtf8 converts back. Ill-formed UTF-8, and a character neither has, fail.
TextConversion Utf8ToShiftJis(std::string_view utf8);

}  // namespace pelmix
