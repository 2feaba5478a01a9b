// UTF-8, the host's encoding: the one encoder and decoder for front ends, glyphs and host names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pelmix {

// A control character: C0, DEL or C1, which a terminal may act on instead of showing.
constexpr bool IsControlCode(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// Appends the UTF-8 bytes of cp. A value that is no Unicode scalar value (a surrogate, or
// beyond U+10FFFF) appends U+FFFD instead, so that the output is always well-formed.
void AppendUtf8(std::string& out, char32_t cp);

// The UTF-8 bytes of cp, as AppendUtf8 writes them.
std::string Utf8(char32_t cp);

// What the bytes at the start of a text hold.
struct Utf8Char {
  enum class Kind {
    kValid,       // a well-formed sequence of length bytes
    kInvalid,     // length bytes (at least one) that no well-formed sequence starts with
    kIncomplete,  // all length bytes of the text begin a well-formed sequence, which they lack
                  // the end of
  };
  Kind kind = Kind::kInvalid;
  char32_t codePoint = 0xFFFD;  // the character when kValid, else U+FFFD
  std::size_t length = 0;       // 0 only for an empty text
};

// Decodes the first character of s. Well-formed means as Unicode defines it: no overlong form,
// no surrogate, nothing beyond U+10FFFF. Ill-formed bytes are taken as the longest start of a
// well-formed sequence that they are (a byte that starts none is taken alone), so that a
// decoder that skips them resumes at the next possible character.
Utf8Char DecodeUtf8(std::string_view s);

// The character at s[i], with i moved past it; for ill-formed or unfinished bytes nothing, with
// i moved past those bytes (at least one), so that a loop over a text always ends. At the end
// of s: nothing, and i stays.
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& i);

// Whether all of s is well-formed UTF-8 (the empty text is).
bool IsUtf8(std::string_view s);

// s as printable text for a message on the terminal: a name or path there is outside input, so
// every control character (C0, DEL, C1) and every ill-formed piece (as NextCodePoint steps over
// it) becomes "?", and no byte of it can reach the terminal as part of an escape sequence.
std::string PrintableUtf8(std::string_view s);

}  // namespace pelmix
