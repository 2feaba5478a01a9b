// Helpers shared by the evaluator's tests.
#pragma once

#include <cfloat>
#include <cmath>

namespace pelmix {

// True when a and b differ by at most `units` units of the last place of the 64-bit mantissa.
inline bool WithinUnits(long double a, long double b, int units = 4) {
  if (a == b) return true;
  const long double scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) <= units * LDBL_EPSILON * scale;
}

}  // namespace pelmix
