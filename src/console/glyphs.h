// What a cell of the text screen shows, as UTF-8, for front ends and screen dumps.
#pragma once

#include <string>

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

// Terminal columns that CellGlyph(cell) takes: 0 (a right half covered by its left half), 1 or
// 2 (a wide glyph, only in a left half). A one-cell code whose glyph is wide gives 2 as well:
// a front end that must keep one column draws a narrow look-alike there.
int CellGlyphColumns(const Cell& cell);

// Whether the first character of a UTF-8 text is wide (East Asian wide or full-width).
bool IsWideGlyph(const std::string& utf8);

}  // namespace pelmix
