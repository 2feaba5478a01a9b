// Expression evaluation: text replacement, number reading, the evaluator and number formatting.
// Pure: no I/O, and nothing kept from one call to the next. None of these functions fails
// loudly: an evaluation that fails says so in its result, and every text is cut to its
// capacity.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/fixed_text.h"
#include "text/real.h"

namespace pelmix {

// The error marker "ｴﾗｰ" in half-width katakana: what a failed evaluation shows.
inline constexpr std::string_view kErrorMarker = "\xB4\xD7\xB0";

// A value and whether computing it failed. The value of a failed computation is a substitute
// (0, or the overflow value with a sign) that is not to be shown.
struct EvalResult {
  Real value = 0;
  bool error = false;

  friend bool operator==(const EvalResult&, const EvalResult&) = default;
};

// text with every occurrence of pattern replaced, texts cut at 255 bytes. A replacement may
// form a new occurrence with the bytes before it, which is replaced too, unless the replacement
// holds the pattern itself (then an inserted text is never searched again). An empty pattern,
// or a result that would be empty, gives text unchanged.
LongText ReplaceAll(std::string_view pattern, std::string_view replacement, std::string_view text);
// The same as text = ReplaceAll(pattern, replacement, text), without copying the text;
// false when the pattern does not occur (text unchanged).
bool ReplaceAllIn(LongText& text, std::string_view pattern, std::string_view replacement);
// The number that text holds after leading blanks (a sign, digits with at most one point, an
// exponent after "E" or "e"); 0 when text holds anything else or the number is out of range.
Real ParseReal(std::string_view text);
// The whole number that text holds after leading blanks, kept to its low 16 bits; 0 when text
// holds anything else or the number does not fit 32 bits.
std::int16_t ParseWhole(std::string_view text);

// The value of one line of arithmetic; its value is always finite. Fails with the value 0 on a
// text that holds the error marker (so an error spreads to every expression that names a
// failed value) and on input that cannot be evaluated (unbalanced parentheses, numbers and
// operators out of turn, more than 256 tokens). Fails with a substitute value, carrying on
// with the arithmetic, on a division of a non-zero value by zero, a domain error of a power,
// root or named function, and a result beyond the range of the real type.
EvalResult EvaluateExpression(std::string_view text);

// Texts of the formatter hold at most 50 bytes.
using NumberText = Text<50>;

// x written under formatSpec; the error marker when error is set or x is not finite. A format
// that is not understood gives the default form.
NumberText FormatNumber(Real x, bool error, std::string_view formatSpec);

// Whether FormatNumber reads all of formatSpec as it is meant: empty (the default form), or a
// kind letter F, f, E or e with the numbers of its form (F10.2, f8,0, F, E3, E) and rounding
// signs. Any other letter, or text that its form does not read, falls back quietly.
bool FormatIsUnderstood(std::string_view formatSpec);

}  // namespace pelmix
