// Reading the machine's text screen back, for tests: as the bytes that were written, or as the
// UTF-8 text that a front end shows, so that an assertion reads "┌《Note》┐".
#pragma once

#include <string>

#include "console/console.h"
#include "console/glyphs.h"

namespace pelmix::testing {

// The bytes that the cells of one row show from column first to last: a two-cell character
// counts once, at its left half.
inline std::string RowBytes(const Machine& m, int row, int first, int last) {
  std::string s;
  for (int c = first; c <= last; ++c) {
    const Cell& cell = CellAt(m, c, row);
    switch (cell.kind) {
      case CellKind::kSingle:
        s.push_back(static_cast<char>(cell.lead));
        break;
      case CellKind::kNarrowPair:
      case CellKind::kLeftHalf:
        s.push_back(static_cast<char>(cell.lead));
        s.push_back(static_cast<char>(cell.trail));
        break;
      case CellKind::kRightHalf:
        break;
    }
  }
  return s;
}

// The glyphs of columns first to last of one row as UTF-8, blanks kept: a two-cell character
// shows once, at its left half.
inline std::string RowText(const Machine& m, int row, int first = 1, int last = kScreenColumns) {
  std::string s;
  for (int c = first; c <= last; ++c) s += CellGlyph(CellAt(m, c, row));
  return s;
}

}  // namespace pelmix::testing
