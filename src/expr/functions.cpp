// The thirteen named functions of the evaluator. Angles are in degrees, for arguments and
// results alike.
#include <cmath>
#include <string_view>

#include "expr/expr.h"

namespace pelmix {

namespace {

constexpr Real kPi = 3.14159265358979323846264338327950288L;

// In the order of their lookup; the whole name is compared, so asin is never sin.
constexpr std::string_view kFunctionNames[] = {"sqrt", "abs", "atan",  "cos", "sin",  "exp", "ln",
                                               "int",  "tan", "round", "log", "asin", "acos"};
enum Function { kSqrt, kAbs, kAtan, kCos, kSin, kExp, kLn, kInt, kTan, kRound, kLog, kAsin, kAcos };

// Angles above 360 lose their whole turns.
Real WithoutTurns(Real x) {
  if (x > 360) x = x - std::trunc(x / 360) * 360;
  return x;
}

Real Sine(Real x) { return std::sin(DegToRad(x)); }

Real Cosine(Real x) {
  if (x > 180) x = 360 - x;
  return std::cos(DegToRad(x));
}

Real NaturalLog(Real x) {
  if (x < 0) {
    EvalErrorFlag = true;
    return 0;
  }
  if (x == 0) {
    EvalErrorFlag = true;
    return -kOverflowValue;
  }
  return std::log(x);
}

Real Compute(Function f, Real x) {
  switch (f) {
    case kSqrt:
      if (x < 0) {
        EvalErrorFlag = true;
        return 0;
      }
      return std::sqrt(x);
    case kAbs:
      return std::fabs(x);
    case kAtan:
      return RadToDeg(std::atan(x));
    case kCos:
      return Cosine(x);
    case kSin:
      return Sine(x);
    case kExp:
      return std::exp(x);
    case kLn:
      return NaturalLog(x);
    case kInt:
      return std::trunc(x);
    case kTan:
      x = WithoutTurns(x);
      if (x == 90) return kOverflowValue;
      if (x == 270) return -kOverflowValue;
      return Sine(x) / Cosine(x);
    case kRound:
      return x < 0 ? std::trunc(x - 0.5L) : std::trunc(x + 0.5L);
    case kLog:
      if (x <= 0) return NaturalLog(x);
      return NaturalLog(x) / NaturalLog(10);
    case kAsin:
      if (x > 1 || x < -1) {
        EvalErrorFlag = true;
        return 0;
      }
      if (x == 1) return 90;
      if (x == -1) return -90;
      return RadToDeg(std::atan(x / std::sqrt(1 - x * x)));
    case kAcos:
      if (x > 1 || x < -1) {
        EvalErrorFlag = true;
        return 0;
      }
      if (x == 0) return 90;
      // For a negative argument the arc tangent lands between -90 and 0; the arc cosine lies
      // between 90 and 180, half a turn further.
      if (x < 0) return 180 + RadToDeg(std::atan(std::sqrt(1 - x * x) / x));
      return RadToDeg(std::atan(std::sqrt(1 - x * x) / x));
  }
  return x;
}

}  // namespace

Real DegToRad(Real x) { return WithoutTurns(x) * kPi / 180; }

Real RadToDeg(Real r) { return r * 180 / kPi; }

Real ApplyFunction(std::string_view name, Real x) {
  for (std::size_t i = 0; i < std::size(kFunctionNames); ++i) {
    if (name == kFunctionNames[i]) {
      const Real r = Compute(static_cast<Function>(i), x);
      if (std::isfinite(r)) return r;
      // Beyond the range of the real type (exp of a large value, a tangent near its pole).
      EvalErrorFlag = true;
      if (std::isnan(r)) return 0;
      return r > 0 ? kOverflowValue : -kOverflowValue;
    }
  }
  return x;
}

}  // namespace pelmix
