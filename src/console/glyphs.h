// What a cell of the text screen shows, as UTF-8, for front ends and screen dumps.
#pragma once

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

}  // namespace pelmix
