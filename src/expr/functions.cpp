// The thirteen named functions of the evaluator. Angles are in degrees, for arguments and
// results alike.
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "expr/expr.h"
#include "expr/internals.h"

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

EvalResult NaturalLog(Real x) {
  if (x < 0) return {0, true};
  if (x == 0) return {-kOverflowValue, true};
  return {std::log(x), false};
}

// The function's value; domain errors give their substitute value with the error set.
EvalResult Compute(Function f, Real x) {
  switch (f) {
    case kSqrt:
      if (x < 0) return {0, true};
      return {std::sqrt(x), false};
    case kAbs:
      return {std::fabs(x), false};
    case kAtan:
      return {RadToDeg(std::atan(x)), false};
    case kCos:
      return {Cosine(x), false};
    case kSin:
      return {Sine(x), false};
    case kExp:
      return {std::exp(x), false};
    case kLn:
      return NaturalLog(x);
    case kInt:
      return {std::trunc(x), false};
    case kTan:
      x = WithoutTurns(x);
      // The poles give the overflow value as a number, with no error.
      if (x == 90) return {kOverflowValue, false};
      if (x == 270) return {-kOverflowValue, false};
      return {Sine(x) / Cosine(x), false};
    case kRound:
      return {x < 0 ? std::trunc(x - 0.5L) : std::trunc(x + 0.5L), false};
    case kLog:
      if (x <= 0) return NaturalLog(x);
      return {NaturalLog(x).value / NaturalLog(10).value, false};
    case kAsin:
      if (x > 1 || x < -1) return {0, true};
      if (x == 1) return {90, false};
      if (x == -1) return {-90, false};
      return {RadToDeg(std::atan(x / std::sqrt(1 - x * x))), false};
    case kAcos:
      if (x > 1 || x < -1) return {0, true};
      if (x == 0) return {90, false};
      // For a negative argument the arc tangent lands between -90 and 0; the arc cosine lies
      // between 90 and 180, half a turn further.
      if (x < 0) return {180 + RadToDeg(std::atan(std::sqrt(1 - x * x) / x)), false};
      return {RadToDeg(std::atan(std::sqrt(1 - x * x) / x)), false};
  }
  return {x, false};
}

}  // namespace

Real DegToRad(Real x) { return WithoutTurns(x) * kPi / 180; }

Real RadToDeg(Real r) { return r * 180 / kPi; }

namespace {

// A name of up to seven bytes as one whole number, its length in the top byte, so that a lookup
// compares numbers instead of texts.
constexpr std::uint64_t NameKey(std::string_view name) {
  std::uint64_t key = static_cast<std::uint64_t>(name.size()) << 56;
  for (std::size_t i = 0; i < name.size(); ++i) {
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
  }
  return key;
}

constexpr std::array<std::uint64_t, std::size(kFunctionNames)> MakeNameKeys() {
  std::array<std::uint64_t, std::size(kFunctionNames)> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = NameKey(kFunctionNames[i]);
  return keys;
}
constexpr auto kNameKeys = MakeNameKeys();

}  // namespace

int FunctionIndex(std::string_view name) {
  if (name.size() > 7) return kNoFunction;  // longer than any function's name
  const std::uint64_t key = NameKey(name);
  for (std::size_t i = 0; i < kNameKeys.size(); ++i) {
    if (key == kNameKeys[i]) return static_cast<int>(i);
  }
  return kNoFunction;
}

EvalResult ApplyFunction(int index, Real x) {
  if (index < 0 || index >= static_cast<int>(std::size(kFunctionNames))) return {x, false};
  const EvalResult r = Compute(static_cast<Function>(index), x);
  // Beyond the range of the real type: exp of a large value, a tangent near its pole.
  const EvalResult settled = Settle(r.value);
  return {settled.value, r.error || settled.error};
}

EvalResult ApplyFunction(std::string_view name, Real x) {
  return ApplyFunction(FunctionIndex(name), x);
}

}  // namespace pelmix
