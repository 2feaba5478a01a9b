// Evaluation results in tests: how an assertion shows one, and values equal within a few units
// of the last place.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "expr/expr.h"

namespace pelmix {

// How a failing assertion shows an evaluation's result.
inline void PrintTo(const EvalResult& r, std::ostream* os) {
  *os << "{" << static_cast<double>(r.value) << (r.error ? ", error}" : "}");
}

// True when a and b differ by at most `units` units of the last place of the 64-bit mantissa.
inline bool WithinUnits(long double a, long double b, int units = 4) {
  if (a == b) return true;
  const long double scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) <= units * LDBL_EPSILON * scale;
}

namespace testing {

// The bits of an 80-bit extended real: sign and exponent, then the 64-bit mantissa.
inline std::string Bits(long double x) {
  static_assert(std::numeric_limits<long double>::digits == 64);
  unsigned char bytes[sizeof x];
  std::memcpy(bytes, &x, sizeof x);
  std::uint64_t mantissa;
  std::memcpy(&mantissa, bytes, sizeof mantissa);
  const unsigned top = bytes[8] | (bytes[9] << 8);
  char text[24];
  std::snprintf(text, sizeof text, "%04X:%016llX", top, static_cast<unsigned long long>(mantissa));
  return text;
}

}  // namespace testing

}  // namespace pelmix
