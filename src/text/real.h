// The extended real of the calculator and the evaluator.
#pragma once

#include <cfloat>

namespace pelmix {

using Real = long double;

// The evaluator's overflow value for a division by zero must be a finite value of the type.
static_assert(LDBL_MANT_DIG >= 64, "the real type needs a 64-bit mantissa");
static_assert(LDBL_MAX_10_EXP >= 4900 && 1.1e4900L < LDBL_MAX, "1.1e4900 must be in range");

inline constexpr Real kOverflowValue = 1.1e4900L;

}  // namespace pelmix
