/*
 * Converts between code points and UTF-8 bytes. All reading rests on DecodeUtf8, which classifies
 * the start of a view and reports how many bytes it took. NextCodePoint turns that length into a
 * step of the caller's index, and IsUtf8 and PrintableUtf8 loop over it, so they end only because
 * a non-empty text yields a length of at least one.
 */
#include "text/utf8.h"

#include <cstdint>

namespace pelmix {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsScalarValue(char32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  // The replacement then takes the three-byte branch like any other character.
  if (!IsScalarValue(cp)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // The lead byte holds the top four bits and each further byte six: U+3042 becomes 0xE3 0x81
    // 0x82.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Utf8(char32_t cp) {
  std::string s;
  AppendUtf8(s, cp);
  return s;
}

Utf8Char DecodeUtf8(std::string_view s) {
  using Kind = Utf8Char::Kind;
  if (s.empty()) return {Kind::kInvalid, kReplacement, 0};
  const auto b0 = static_cast<std::uint8_t>(s[0]);
  if (b0 < 0x80) return {Kind::kValid, b0, 1};
  // The length of the sequence and the range of its second byte; the ranges that exclude
  // overlong forms, surrogates and values beyond U+10FFFF.
  std::size_t n = 0;
  std::uint8_t low = 0x80, high = 0xBF;
  char32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
    // A second byte below 0xA0 would encode a value under 0x800, which fits two bytes; after 0xED,
    // one above 0x9F would reach the surrogates from U+D800.
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    // Stray continuation bytes land here, as do 0xC0, 0xC1 and everything from 0xF5 up.
    return {Kind::kInvalid, kReplacement, 1};
  }
  for (std::size_t k = 1; k < n; ++k) {
    // This must precede the read of s[k]. A text of just 0xE3 0x81 ends here as kIncomplete with
    // length 2.
    if (k == s.size()) return {Kind::kIncomplete, kReplacement, k};
    const auto b = static_cast<std::uint8_t>(s[k]);
    // The offending byte is not counted, as it may start the next character: 0xE3 0x41 gives
    // length 1, and "A" is decoded next.
    if (b < low || b > high) return {Kind::kInvalid, kReplacement, k};
    cp = (cp << 6) | (b & 0x3F);
    // Only the second byte has a narrowed range.
    low = 0x80;
    high = 0xBF;
  }
  return {Kind::kValid, cp, n};
}

std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& i) {
  if (i >= s.size()) return std::nullopt;
  const Utf8Char c = DecodeUtf8(s.substr(i));
  i += c.length;
  if (c.kind != Utf8Char::Kind::kValid) return std::nullopt;
  return c.codePoint;
}

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (!NextCodePoint(s, i)) return false;
  }
  return true;
}

std::string PrintableUtf8(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const std::optional<char32_t> cp = NextCodePoint(s, i);
    if (cp && !IsControlCode(*cp)) {
      AppendUtf8(out, *cp);
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace pelmix
