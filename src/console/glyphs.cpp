#include "console/glyphs.h"

#include <array>
#include <cstdint>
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

std::string NarrowLookAlike(std::string_view glyph) {
  std::size_t i = 0;
  const char32_t cp = NextCodePoint(glyph, i).value_or(0);
  // Voiced and semi-voiced katakana: the half-width letter with a combining mark.
  static constexpr struct {
    char32_t full, half, mark;
  } kVoiced[] = {
      {0x30AC, 0xFF76, 0x3099}, {0x30AE, 0xFF77, 0x3099}, {0x30B0, 0xFF78, 0x3099},
      {0x30B2, 0xFF79, 0x3099}, {0x30B4, 0xFF7A, 0x3099}, {0x30B6, 0xFF7B, 0x3099},
      {0x30B8, 0xFF7C, 0x3099}, {0x30BA, 0xFF7D, 0x3099}, {0x30BC, 0xFF7E, 0x3099},
      {0x30BE, 0xFF7F, 0x3099}, {0x30C0, 0xFF80, 0x3099}, {0x30C2, 0xFF81, 0x3099},
      {0x30C5, 0xFF82, 0x3099}, {0x30C7, 0xFF83, 0x3099}, {0x30C9, 0xFF84, 0x3099},
      {0x30D0, 0xFF8A, 0x3099}, {0x30D1, 0xFF8A, 0x309A}, {0x30D3, 0xFF8B, 0x3099},
      {0x30D4, 0xFF8B, 0x309A}, {0x30D6, 0xFF8C, 0x3099}, {0x30D7, 0xFF8C, 0x309A},
      {0x30D9, 0xFF8D, 0x3099}, {0x30DA, 0xFF8D, 0x309A}, {0x30DC, 0xFF8E, 0x3099},
      {0x30DD, 0xFF8E, 0x309A}, {0x30F4, 0xFF73, 0x3099},
  };
  for (const auto& v : kVoiced) {
    if (cp == v.full) return Utf8(v.half) + Utf8(v.mark);
  }
  switch (cp) {
    case 0x30F0:
      return Utf8(0xFF72);  // ヰ
    case 0x30F1:
      return Utf8(0xFF74);  // ヱ
    case 0x30EE:
      return Utf8(0xFF9C);  // small ワ
    case 0x30F5:
      return Utf8(0xFF76);  // small カ
    case 0x30F6:
      return Utf8(0xFF79);  // small ケ
    case 0x301D:
    case 0x301F:
      return "\"";
    case 0x3014:
    case 0x3010:
      return "[";
    case 0x3015:
    case 0x3011:
      return "]";
    case 0x3008:
      return "<";
    case 0x3009:
      return ">";
    case 0x300A:
      return Utf8(0xAB);  // the title marks: double angle brackets
    case 0x300B:
      return Utf8(0xBB);
    case 0x300E:
      return Utf8(0xFF62);  // white corner brackets
    case 0x300F:
      return Utf8(0xFF63);
    case 0x5186:
      return Utf8(0xA5);  // yen
    case 0x5E74:
      return "Y";  // year, month, day, hour, minute, second
    case 0x6708:
      return "M";
    case 0x65E5:
      return "D";
    case 0x6642:
      return "h";
    case 0x5206:
      return "m";
    case 0x79D2:
      return "s";
    default:
      return "?";
  }
}

}  // namespace pelmix
