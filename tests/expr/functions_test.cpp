// The named functions, in degrees, through the evaluator and directly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "expr/expr.h"
#include "expr/internals.h"
#include "support/evaluation.h"

namespace pelmix {
namespace {

struct FunctionCase {
  std::string text;
  long double expected;
  // When false, the value may be off by the four units in the last place that WithinUnits allows
  // by default; the error flag must match either way.
  bool exact;
  bool error;
};

// A pole of the tangent gives the overflow value without an error, while ln(0) and exp(100000) set
// one. tan(450) is caught because 450 - 360 = 90. An unknown name hands its argument back, and
// names match as a whole: xsin(30) is 30, not the sine.
TEST(ApplyFunction, EdgeCases) {
  const long double e = 2.71828182845904523536028747135266250L;
  const FunctionCase cases[] = {
      {"sqrt(16)", 4, true, false},
      {"sqrt(-4)", 0, true, true},
      {"abs(-3)", 3, true, false},
      {"sin(30)", 0.5L, false, false},
      {"sin(-30)", -0.5L, false, false},
      {"cos(0)", 1, true, false},
      {"cos(360)", 1, true, false},
      {"tan(45)", 1, false, false},
      {"tan(90)", kOverflowValue, true, false},
      {"tan(450)", kOverflowValue, true, false},
      {"tan(270)", -kOverflowValue, true, false},
      {"atan(1)", 45, false, false},
      {"asin(1)", 90, true, false},
      {"asin(-1)", -90, true, false},
      {"asin(2)", 0, true, true},
      {"acos(0)", 90, true, false},
      {"acos(1)", 0, true, false},
      {"acos(1.5)", 0, true, true},
      {"ln(1)", 0, true, false},
      {"ln(0)", -kOverflowValue, true, true},
      {"ln(-1)", 0, true, true},
      {"log(100)", 2, false, false},
      {"log(0)", -kOverflowValue, true, true},
      {"log(-1)", 0, true, true},
      {"int(-2.7)", -2, true, false},
      {"int(2.7)", 2, true, false},
      {"round(2.5)", 3, true, false},
      {"round(-2.5)", -3, true, false},
      {"round(-2.4)", -2, true, false},
      {"exp(1)", e, false, false},
      {"foo(4)", 4, true, false},
      {"asin(0.5)*2", 60, false, false},
      {"xsin(30)", 30, true, false},
      // The arc cosine of a negative argument is the true angle between 90 and 180.
      {"acos(-0.5)", 120, false, false},
      {"acos(-1)", 180, true, false},
      {"acos(0.5)", 60, false, false},
      {"exp(100000)", kOverflowValue, true, true},
  };
  for (const auto& c : cases) {
    const EvalResult r = EvaluateExpression(c.text);
    if (c.exact) {
      EXPECT_EQ(r.value, c.expected) << c.text;
    } else {
      EXPECT_TRUE(WithinUnits(r.value, c.expected)) << c.text << " gave " << (double)r.value;
    }
    EXPECT_EQ(r.error, c.error) << c.text;
  }
}

TEST(ApplyFunction, AnglesAboveOneTurnLoseWholeTurns) {
  // 400 and 405 lose one turn and become 40 and 45. The cosine pair has no turn to lose: 200 and
  // 160 lie equally far from 180, where the cosine is symmetric.
  const std::pair<const char*, const char*> same[] = {
      {"sin(400)", "sin(40)"}, {"cos(200)", "cos(160)"}, {"tan(405)", "tan(45)"}};
  for (const auto& [text, reference] : same) {
    const EvalResult r = EvaluateExpression(text);
    EXPECT_FALSE(r.error) << text;
    EXPECT_EQ(r, EvaluateExpression(reference)) << text;
  }
  // Below -360 nothing is reduced; tan(-90) is not caught and stays finite.
  const EvalResult t = EvaluateExpression("tan(-90)");
  EXPECT_FALSE(t.error);
  EXPECT_TRUE(std::isfinite(t.value));
  // In radians -90 misses the true quarter turn by a rounding error of around 1e-19, and the
  // tangent is roughly the inverse of that distance: huge, but finite.
  EXPECT_GT(std::fabs(t.value), 1e18L);
}

// Names are case-sensitive here as well, so "Sin" counts as unknown and returns its 30 unchanged.
TEST(ApplyFunction, DirectlyGivesTheValueWithItsError) {
  EXPECT_EQ(ApplyFunction("tan", 90), (EvalResult{kOverflowValue, false}));
  EXPECT_EQ(ApplyFunction("abs", -2), (EvalResult{2, false}));
  EXPECT_EQ(ApplyFunction("ln", 0), (EvalResult{-kOverflowValue, true}));
  EXPECT_EQ(ApplyFunction("exp", 1e6L), (EvalResult{kOverflowValue, true}));
  EXPECT_EQ(ApplyFunction("Sin", 30), (EvalResult{30, false}));
}

// The expected values repeat the order of operations, multiplying before dividing, because the
// comparison is exact and a precomputed pi / 180 could round to another last bit. 540 loses one
// turn and equals 180; exactly 360 is not above one turn and stays, as does -720.
TEST(DegToRad, ReducesOnlyAboveOneTurnAndMultipliesFirst) {
  const long double pi = 3.14159265358979323846264338327950288L;
  EXPECT_EQ(DegToRad(180), 180 * pi / 180);
  EXPECT_EQ(DegToRad(540), 180 * pi / 180);
  EXPECT_EQ(DegToRad(360), 360 * pi / 180);
  EXPECT_EQ(DegToRad(-720), -720 * pi / 180);
  EXPECT_EQ(RadToDeg(pi), pi * 180 / pi);
}

}  // namespace
}  // namespace pelmix
