// The inner steps of the evaluator and of number formatting, exposed for tests and benchmarks.
#pragma once

#include <cstdint>
#include <string_view>

#include "expr/expr.h"
#include "text/fixed_text.h"
#include "text/real.h"

namespace pelmix {

// x itself when finite; otherwise, failed, the overflow value with x's sign (0 for what is not
// a number), so that nothing later meets an infinity.
EvalResult Settle(Real x);

// The named function's value at x (angles in degrees); a name that is none of the functions
// gives x. Domain errors fail with a substitute value.
EvalResult ApplyFunction(std::string_view name, Real x);
// The same by the index that FunctionIndex gives the name once: kNoFunction for a name that is
// none of the functions.
inline constexpr int kNoFunction = -1;
int FunctionIndex(std::string_view name);
EvalResult ApplyFunction(int index, Real x);
Real DegToRad(Real x);
Real RadToDeg(Real r);

// 0-based position of the first occurrence of pattern in text at or after from; npos when there
// is none or the pattern is empty.
std::size_t FindPattern(std::string_view text, std::string_view pattern, std::size_t from);

__extension__ typedef unsigned __int128 Wide;

// m * 10^t rounded to the nearest real (ties to even) for a whole m > 0; false where 128 bits of
// 10^t cannot decide it (next to a halfway point: hardly ever) or it is not a normal real.
bool ScaledDecimal(std::uint64_t m, int t, Real& x);

// The whole part of a * 10^-k for a > 0, when it lies between 1 and 2^126 and a * 10^-k is
// certainly not whole; false where 128 bits of 10^-k cannot tell (hardly ever) or outside.
bool ScaledBinary(Real a, int k, Wide& n);

// The powers of ten from 10^0 to 10^27, the largest that the 64-bit mantissa holds exactly.
inline constexpr int kExactPowersOfTen = 27;
inline constexpr Real kPowersOfTen[kExactPowersOfTen + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// 10^n for 0 <= n <= 27 (exact in the real type); 0 otherwise.
inline Real ExactPowerOfTen(int n) {
  return n >= 0 && n <= kExactPowersOfTen ? kPowersOfTen[n] : 0;
}

// a^b and the b-th root of a; a domain error fails with 0, a result beyond the real type as
// Settle does.
EvalResult Power(Real a, Real b);
EvalResult Root(Real a, Real b);

enum class RoundingMode { kNearest, kUp, kDown };

// The first 18 significant digits of |x|, rounded to nearest from its exact binary value, and
// its decimal exponent; all zeros and 0 for x = 0.
void DecimalDigits(Real x, char (&digits)[18], int& exponent);

// x with d decimals (0..18) padded on the left to w bytes; the scientific text of 18 digits
// when the decimal exponent is 36 or more.
NumberText FixedText(Real x, int w, int d);
// Sign or space, 15 significant digits and a four-digit exponent: always 23 bytes.
NumberText ScientificText(Real x);
Real RoundToDecimals(Real x, int decimals, RoundingMode mode);
NumberText AlignPoint(std::string_view text, int column);
NumberText GroupThousands(std::string_view text);
NumberText FormatFixed(Real x, std::string_view formatSpec, RoundingMode mode, bool trim);
NumberText FormatExponent(Real x, std::string_view formatSpec, RoundingMode mode, bool trim);
// Whether text is a count of decimals that the exponent form's mantissa can show: up to 14.
bool IsMantissaDecimals(std::string_view text);

namespace expr {

// EvaluateExpression with every run of operators read whole, the form that the common one is
// a shortcut for: the two agree on every text.
EvalResult EvaluateReadingWhole(std::string_view text);

}  // namespace expr

}  // namespace pelmix
