// libFuzzer target for the expression library: replacement, evaluation and formatting must end,
// stay inside their tables and texts, and never give a non-finite value; a blank after a text
// changes nothing; and sums and products of small whole numbers, written from the input's bytes,
// give the value that whole-number arithmetic gives them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "expr/expr.h"
#include "expr/internals.h"
#include "fuzz/fuzz_support.h"

using namespace pelmix;
using pelmix::fuzz::Check;

namespace {

// Splits the input at the first two 0x01 bytes: formatSpec, pattern/replacement selector, text.
std::string_view Field(std::string_view& rest) {
  const std::size_t at = rest.find('\x01');
  std::string_view field = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
  return field;
}

// The same value to the last of its 80 bits, the sign of zero included, and the same error.
bool SameResult(const EvalResult& a, const EvalResult& b) {
  return std::memcmp(&a.value, &b.value, 10) == 0 && a.error == b.error;
}

// A sum of products of up to 12 one-digit numbers, written from the input's bytes, and its value by
// whole-number arithmetic: exact in the real type, so the evaluator must give it to the bit.
std::string WholeSum(std::string_view bytes, long long& value) {
  std::string text;
  long long sum = 0, product = 0;
  bool subtract = false;
  for (std::size_t i = 0; i < bytes.size() && i < 12; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const int digit = b % 10;
    if (i == 0 || b / 10 % 3 == 0) {  // a new term
      if (i > 0) {
        sum += subtract ? -product : product;
        subtract = b / 30 % 2 == 1;
        text += subtract ? '-' : '+';
      }
      product = digit;
    } else {
      text += '*';
      product *= digit;
    }
    text += static_cast<char>('0' + digit);
  }
  value = sum + (subtract ? -product : product);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view rest = input;
  const std::string_view formatSpec = Field(rest);
  const std::string_view text = rest.empty() ? formatSpec : rest;

  const EvalResult result = EvaluateExpression(text);
  Check(std::isfinite(result.value), "a finite value");
  Check(SameResult(result, expr::EvaluateReadingWhole(text)),
        "the runs read in their common form give what they give read whole");
  if (text.size() < 255) {
    const std::string padded = std::string(text) + " ";
    Check(SameResult(result, EvaluateExpression(padded)), "a blank at the end changes nothing");
  }
  long long whole;
  const std::string sum = WholeSum(input, whole);
  const EvalResult r = EvaluateExpression(sum);
  Check(!r.error && r.value == static_cast<Real>(whole), "whole numbers add and multiply exactly");
  const Text<50> shown = FormatNumber(result.value, result.error, formatSpec);
  Check(!result.error || shown == kErrorMarker, "a failure shows the error marker");

  // Formatting of values of every size, built from the input's bytes.
  if (size >= 10) {
    double mantissa;
    std::memcpy(&mantissa, data, sizeof mantissa);
    std::int16_t exponent;
    std::memcpy(&exponent, data + 8, sizeof exponent);
    const Real x = std::ldexp(static_cast<Real>(mantissa), exponent % 16500);
    if (std::isfinite(x)) {
      const Text<50> t = FormatNumber(x, false, formatSpec);
      Check(!t.empty(), "a formatted value is never empty");
      FixedText(x, exponent % 60, exponent % 25);
      RoundToDecimals(x, exponent, RoundingMode::kUp);
    }
  }

  // Replacement with pieces of the input, the replacement holding the pattern or not.
  const std::string_view pattern = input.substr(0, size % 4);
  const std::string_view replacement = input.substr(size % 4, size % 7);
  const LongText replaced = ReplaceAll(pattern, replacement, input);
  Check(replaced.size() <= 255, "a replaced text is cut at 255");
  ParseReal(text);
  ParseWhole(text);
  return 0;
}
