// The steps of arithmetic that can fail: division, remainder, powers and roots.
#include <cmath>
#include <cstdint>

#include "expr/internals.h"
#include "expr/steps.h"

namespace pelmix {

namespace expr {

EvalResult ApplyRare(char op, Real a, Real b) {
  switch (op) {
    case '/':
      if (b != 0) return Settle(a / b);
      if (a == 0) return {1, false};
      return {a > 0 ? kOverflowValue : -kOverflowValue, true};
    case '%':
      if (b == 0) return {0, false};
      return Settle(a - std::trunc(a / b) * b);
    case '^':
      return Power(a, b);
    case '~':
      return Root(a, b);
    default:
      return {0, false};
  }
}

}  // namespace expr

EvalResult Settle(Real x) {
  if (std::isfinite(x)) return {x, false};
  if (std::isnan(x)) return {0, true};
  return {x > 0 ? kOverflowValue : -kOverflowValue, true};
}

namespace {

// The steps of a whole exponent's count: halving, and whether a step multiplies. A count
// below 2^63 takes them as a whole number: the same steps, without the division and rounding
// of an extended real.
std::uint64_t Half(std::uint64_t m) { return m / 2; }
bool IsOdd(std::uint64_t m) { return m % 2 != 0; }
Real Half(Real m) { return std::trunc(m / 2); }
bool IsOdd(Real m) { return Half(m) * 2 != m; }

// a^m for a whole m >= 0, by squaring.
template <class Count>
Real WholePower(Real a, Count m) {
  Real r = 1;
  while (m > 0) {
    // Once a is 0, 1 or infinite, squaring no longer changes it and the remaining odd steps
    // (at least one: m > 0) multiply r by it once more.
    if (a == 0 || a == 1 || std::isinf(a)) {
      r *= a;
      break;
    }
    if (IsOdd(m)) r *= a;
    m = Half(m);
    a *= a;
  }
  return r;
}

}  // namespace

EvalResult Power(Real a, Real b) {
  if (a == 0) return {0, false};
  if (b == 0) return {1, false};
  if (expr::IsWhole(b)) {
    const Real m = std::fabs(b);
    constexpr Real kWholeCounts = 9223372036854775808.0L;  // 2^63
    const Real r =
        m < kWholeCounts ? WholePower(a, static_cast<std::uint64_t>(m)) : WholePower(a, m);
    return Settle(b < 0 ? 1 / r : r);
  }
  if (a > 0) return Settle(std::exp(b * std::log(a)));
  return {0, true};
}

EvalResult Root(Real a, Real b) {
  if (b == 0) return {0, true};
  if (expr::IsWhole(b) && a < 0) {
    if (std::fmod(b, 2) != 0) {
      const EvalResult r = Power(-a, 1 / b);
      return {-r.value, r.error};
    }
    return {0, true};
  }
  return Power(a, 1 / b);
}

}  // namespace pelmix
