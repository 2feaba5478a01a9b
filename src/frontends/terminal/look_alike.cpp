#include "frontends/terminal/look_alike.h"

#include "text/utf8.h"

namespace pelmix {

std::string NarrowLookAlike(std::string_view glyph) {
  std::size_t i = 0;
  // A glyph that does not decode counts as 0, which matches no entry and ends as "?".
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
  // For example, U+30AC gives U+FF76 then U+3099: two code points but one column, since the
  // combining mark adds no width, as the half-width mark U+FF9E would.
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
    // Lower case for the time units keeps the minute apart from the month's "M".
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
