// The lines of a menu batch file that are known by their markers: the catalogue reads the menu
// marker and the section header, the section window the header, the note's closing line, the
// end of the row definitions and the data section. Markers are compared byte for byte, case
// and all.
#pragma once

#include <string_view>

#include "text/fixed_text.h"

namespace pelmix {

inline constexpr std::string_view kMenuMarker = "#jw";
inline constexpr std::string_view kNoteHeader = ":COMENT";
inline constexpr std::string_view kCalculatorHeader = ":CALC";
inline constexpr std::string_view kRowsStart = ":FX";
inline constexpr std::string_view kDataStart = ":DT";
inline constexpr std::string_view kSectionsEnd = ":END";

// A line after the first that holds the marker anywhere makes the batch file a menu entry.
constexpr bool HoldsMenuMarker(std::string_view line) { return Contains(line, kMenuMarker); }
// The first line that mentions a header anywhere is the header line: it gives the entry its
// section (a calculator's when it mentions ":CALC"), and it opens the sections only when it
// begins with the header.
constexpr bool MentionsHeader(std::string_view line) {
  return Contains(line, kNoteHeader) || Contains(line, kCalculatorHeader);
}
constexpr bool MentionsCalculatorHeader(std::string_view line) {
  return Contains(line, kCalculatorHeader);
}
constexpr bool IsHeader(std::string_view line) {
  return BeginsWith(line, kNoteHeader) || BeginsWith(line, kCalculatorHeader);
}
// The note ends at ":END" or at ":FX", which the row definitions follow.
constexpr bool ClosesNote(std::string_view line) {
  return BeginsWith(line, kSectionsEnd) || BeginsWith(line, kRowsStart);
}
// The row definitions end where the data section begins: at ":DT", or at ":END" without data.
constexpr bool EndsRows(std::string_view line) {
  return BeginsWith(line, kSectionsEnd) || BeginsWith(line, kDataStart);
}
constexpr bool BeginsData(std::string_view line) { return BeginsWith(line, kDataStart); }
constexpr bool EndsSections(std::string_view line) { return BeginsWith(line, kSectionsEnd); }

}  // namespace pelmix
