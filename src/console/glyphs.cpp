#include "console/glyphs.h"

#include <array>
#include <cstdint>
#include <vector>

#include "console/glyph_table.h"
#include "text/cp932.h"
#include "text/fixed_text.h"
#include "text/utf8.h"
#include "text/wide.h"

namespace pelmix {
namespace {

constexpr const char* kOneCellPlaceholder = "\xEF\xBF\xBD";  // U+FFFD
constexpr const char* kTwoCellPlaceholder = "\xE3\x80\x93";  // U+3013 geta mark

// The first character of a glyph, 0 when it does not start with one.
char32_t FirstCodePoint(std::string_view s) {
  std::size_t i = 0;
  return NextCodePoint(s, i).value_or(0);
}

// The right arm of the box characters U+2500-U+254B: '-' none, 'L' light, 'H' heavy, 'S' the
// character itself (dashed lines).
constexpr char kRightArms[] =
    "LH--SS--SS--"       // 2500-250B
    "LHLH----LHLH----"   // 250C-251B
    "LHLLLHHH--------"   // 251C-252B
    "LLHHLLHH"           // 252C-2533
    "LLHHLLHH"           // 2534-253B
    "LLHHLLLLHLHHHLHH";  // 253C-254B
static_assert(sizeof(kRightArms) - 1 == 0x4C);

// A double-byte code through the host's CP932 conversion, "" when it has none. Each code is
// converted once.
std::string ConvertCp932(std::uint8_t lead, std::uint8_t trail) {
  int leadIndex = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  if (leadIndex < 0 || leadIndex >= 60) return "";
  static std::vector<std::string> cache(60 * 256);
  static std::vector<bool> known(60 * 256, false);
  std::size_t index = static_cast<std::size_t>(leadIndex) * 256 + trail;
  if (known[index]) return cache[index];
  known[index] = true;
  std::string result = Cp932ToUtf8(Bytes({lead, trail})).value_or("");
  // Only a single printable character is a glyph.
  char32_t cp = FirstCodePoint(result);
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || Utf8(cp) != result) return "";
  cache[index] = result;
  return result;
}

std::string DoubleGlyph(std::uint8_t lead, std::uint8_t trail, bool oneCell) {
  if (lead == 0x85 || lead == 0x86) {
    const char* g = kNecRowGlyphs[lead - 0x85][trail];
    if (g != nullptr) return g;
  } else {
    std::string g = ConvertCp932(lead, trail);
    if (!g.empty()) return g;
  }
  return oneCell ? kOneCellPlaceholder : kTwoCellPlaceholder;
}

}  // namespace

bool IsWideGlyph(const std::string& utf8) { return IsWideCodePoint(FirstCodePoint(utf8)); }

std::string CellGlyph(const Cell& cell) {
  switch (cell.kind) {
    case CellKind::kSingle:
      return kOneByteGlyphs[cell.lead];
    case CellKind::kNarrowPair:
      return DoubleGlyph(cell.lead, cell.trail, true);
    case CellKind::kLeftHalf:
      return DoubleGlyph(cell.lead, cell.trail, false);
    case CellKind::kRightHalf: {
      std::string left = DoubleGlyph(cell.lead, cell.trail, false);
      char32_t cp = FirstCodePoint(left);
      if (IsWideCodePoint(cp)) return "";
      if (cp >= 0x2500 && cp <= 0x254B) {
        switch (kRightArms[cp - 0x2500]) {
          case 'L':
            return Utf8(0x2500);
          case 'H':
            return Utf8(0x2501);
          case 'S':
            return left;
          default:
            return " ";
        }
      }
      return " ";
    }
  }
  return kOneCellPlaceholder;
}

int CellGlyphColumns(const Cell& cell) {
  std::string g = CellGlyph(cell);
  if (g.empty()) return 0;
  return IsWideGlyph(g) ? 2 : 1;
}

}  // namespace pelmix
