#include "console/glyphs.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "console/glyph_table.h"
#include "text/cp932.h"
#include "text/fixed_text.h"
#include "text/sjis.h"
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
  if (!SjisLeadByte(lead)) return "";
  static std::vector<std::string> cache(kSjisLeadBytes * 256);
  static std::vector<bool> known(kSjisLeadBytes * 256, false);
  std::size_t index = static_cast<std::size_t>(SjisLeadIndex(lead)) * 256 + trail;
  if (known[index]) return cache[index];
  known[index] = true;
  std::string result = Cp932ToUtf8(Bytes({lead, trail})).value_or("");
  // Only a single printable character is a glyph.
  char32_t cp = FirstCodePoint(result);
  if (IsControlCode(cp) || Utf8(cp) != result) return "";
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

int CertainColumns(std::string_view glyph) {
  int columns = 0;
  for (std::size_t i = 0; i < glyph.size();) {
    const std::optional<char32_t> c = NextCodePoint(glyph, i);
    // Combining marks take no column of their own, or one, by the terminal.
    if (!c || (*c >= 0x0300 && *c <= 0x036F) || *c == 0x3099 || *c == 0x309A) return 0;
    if ((*c >= 0x20 && *c <= 0x7E) || (*c >= 0xFF61 && *c <= 0xFF9F)) {
      columns += 1;
    } else if (IsWideCodePoint(*c)) {
      columns += 2;
    } else {
      return 0;
    }
  }
  return columns;
}

std::string_view TwoColumnStandIn(std::string_view glyph) {
  // Rows 1 and 2 of JIS X 0208: the symbols that common monospaced fonts lack. Every other
  // ambiguous symbol there (arrows, shapes, math, Greek, Cyrillic) is in them, one column wide,
  // and is drawn as it is.
  static constexpr struct {
    char32_t cp;
    std::string_view standIn;
  } kStandIns[] = {
      {0x2025, ".."},            // two dot leader
      {0x203B, "\xEF\xBC\x8A"},  // reference mark: full-width asterisk
      {0x2103,
       "\xEF\xBE\x9F"
       "C"},           // degree Celsius: half-width round mark, C
      {0x2225, "||"},  // parallel to
      {0x226A, "<<"},  // much less-than
      {0x226B, ">>"},  // much greater-than
  };
  std::size_t i = 0;
  const std::optional<char32_t> c = NextCodePoint(glyph, i);
  if (!c || i != glyph.size()) return {};
  for (const auto& s : kStandIns) {
    if (s.cp == *c) return s.standIn;
  }
  return {};
}

TextConversion ShiftJisToUtf8(std::string_view sjis) {
  TextConversion result;
  for (std::size_t i = 0; i < sjis.size();) {
    const auto b = static_cast<std::uint8_t>(sjis[i]);
    if (b < 0x80) {
      result.text += static_cast<char>(b);
      ++i;
      continue;
    }
    if (b >= 0xA1 && b <= 0xDF) {  // half-width katakana
      result.text += kOneByteGlyphs[b];
      ++i;
      continue;
    }
    std::string glyph;
    if (SjisLeadByte(b) && i + 1 < sjis.size()) {
      const auto trail = static_cast<std::uint8_t>(sjis[i + 1]);
      if (b == 0x85 || b == 0x86) {
        const char* g = kNecRowGlyphs[b - 0x85][trail];
        if (g != nullptr) glyph = g;
      } else {
        glyph = ConvertCp932(b, trail);
      }
    }
    if (glyph.empty()) return TextConversion{"", false, i};
    result.text += glyph;
    i += 2;
  }
  return result;
}

TextConversion Utf8ToShiftJis(std::string_view utf8) {
  // Most texts convert whole at once; the search for the failing character is for the rest.
  if (const std::optional<std::string> whole = Utf8ToCp932(utf8)) return TextConversion{*whole};
  // The characters of NEC's own codes, each to its first code.
  static const std::map<std::string, std::string> kNecCodes = [] {
    std::map<std::string, std::string> codes;
    for (int lead = 0x85; lead <= 0x86; ++lead) {
      for (int trail = 0xFC; trail >= 0x40; --trail) {
        const char* g = kNecRowGlyphs[lead - 0x85][trail];
        if (g != nullptr) codes[g] = Bytes({lead, trail});
      }
    }
    return codes;
  }();
  TextConversion result;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const std::optional<char32_t> cp = NextCodePoint(utf8, i);
    if (!cp) return TextConversion{"", false, start};
    const std::string character(utf8.substr(start, i - start));
    if (const std::optional<std::string> code = Utf8ToCp932(character)) {
      result.text += *code;
    } else if (const auto nec = kNecCodes.find(character); nec != kNecCodes.end()) {
      result.text += nec->second;
    } else {
      return TextConversion{"", false, start};
    }
  }
  return result;
}

}  // namespace pelmix
