#include "console/glyphs.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <vector>

#include "console/glyph_table.h"

namespace pelmix {
namespace {

constexpr const char* kOneCellPlaceholder = "\xEF\xBF\xBD";  // U+FFFD
constexpr const char* kTwoCellPlaceholder = "\xE3\x80\x93";  // U+3013 geta mark

char32_t FirstCodePoint(const std::string& s) {
  if (s.empty()) return 0;
  auto b = static_cast<unsigned char>(s[0]);
  int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
  if (static_cast<int>(s.size()) <= extra) return 0;
  char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
  for (int i = 1; i <= extra; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}

bool IsWideCodePoint(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
         (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
         (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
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
  static iconv_t cd = [] {
    iconv_t c = iconv_open("UTF-8", "CP932");
    if (c == reinterpret_cast<iconv_t>(-1)) c = iconv_open("UTF-8", "SHIFT_JIS");
    return c;
  }();
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  char out[16];
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = 2, outLeft = sizeof(out);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  if (r == static_cast<std::size_t>(-1) || inLeft != 0) return "";
  std::string result(out, static_cast<std::size_t>(outPtr - out));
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

std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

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
