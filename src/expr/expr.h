// Expression evaluation: text replacement, number reading, the evaluator and its functions,
// and number formatting. Pure: no I/O.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/fixed_text.h"
#include "text/real.h"

namespace pelmix {

// Set by the last evaluation that failed; read by FormatNumber.
extern bool EvalErrorFlag;

// The error marker "ｴﾗｰ" in half-width katakana.
inline constexpr std::string_view kErrorMarker = "\xB4\xD7\xB0";

LongText ReplaceAll(std::string_view pattern, std::string_view replacement, std::string_view text);
// The same as text = ReplaceAll(pattern, replacement, text), without copying the text;
// false when the pattern does not occur (text unchanged).
bool ReplaceAllIn(LongText& text, std::string_view pattern, std::string_view replacement);
Real ParseReal(std::string_view text);
std::int16_t ParseWhole(std::string_view text);

Real EvaluateExpression(std::string_view text);
Real ApplyFunction(std::string_view name, Real x);
Real DegToRad(Real x);
Real RadToDeg(Real r);

Text<50> FormatNumber(Real x, std::string_view formatSpec);

}  // namespace pelmix
