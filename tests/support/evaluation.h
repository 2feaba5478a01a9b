// Evaluation results in tests: how an assertion shows one, and values equal within a few units
// of the last place.
#pragma once

#include <cfloat>
#include <cmath>
#include <ostream>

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

}  // namespace pelmix
