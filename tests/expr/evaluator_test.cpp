// The evaluator: tokenizer, parentheses, precedence, operators and its errors.
#include <gtest/gtest.h>

#include <string>

#include "expr/expr.h"
#include "expr/internals.h"
#include "support/evaluation.h"

namespace pelmix {
namespace {

struct EvalCase {
  std::string text;
  long double expected;
  bool error;
};

void ExpectCases(const EvalCase* begin, const EvalCase* end) {
  for (const EvalCase* c = begin; c != end; ++c) {
    EXPECT_EQ(EvaluateExpression(c->text), (EvalResult{c->expected, c->error})) << c->text;
  }
}

TEST(EvaluateExpression, EdgeCases) {
  const std::string marker(kErrorMarker);
  std::string manyPis = "12+";  // with "pi" written out, cut inside a number
  for (int k = 0; k < 17; ++k) manyPis += "pi+";
  const EvalCase cases[] = {
      {"", 0, false},
      {"   ", 0, false},
      {"2*(3+4)", 14, false},
      {"(3+4)*2", 14, false},
      {"(1+2)*(3+4)", 21, false},
      {"((2))", 2, false},
      {"()", 0, false},
      {"-2^2", -4, false},
      {"-(2+3)", -5, false},
      {"2*(-3)", -6, false},
      {"(-5)", -5, false},
      {"( -5)", -5, false},
      {"2^3^2", 64, false},
      {"8-3-2", 3, false},
      {"2+3*4^2", 50, false},
      {"10%3", 1, false},
      {"-7%3", -1, false},
      {"5%0", 0, false},
      {"1/0", kOverflowValue, true},
      {"-1/0", -kOverflowValue, true},
      {"0/0", 1, false},
      {"0^0", 0, false},
      {"(-2)^3", -8, false},
      {"4^0.5", 2, false},
      {"(-2)^0.5", 0, true},
      {"8~3", 2, false},
      {"-8~3", -2, false},
      {"(-8)~3", -2, false},
      {"(-8)~2", 0, true},
      {"16~0.5", 256, false},
      {"5~0", 0, true},
      {"1.5E+3", 1500, false},
      {"1.5E3", 1500, false},
      {"1.5E-3", 0.0015L, false},
      {"2D3", 0.002L, false},
      {"2*pi", 2 * 3.14159265358979L, false},
      {"2pi", 23.14159265358979L, false},
      {"1,234.50*2", 2469, false},
      {"1 000", 1000, false},
      {"123456789012345678901234", 12345678901234567890.0L, false},
      {"5-", 5, false},
      {"1E", 0, false},
      {"(" + marker + ")+1", 0, true},
      {"1+2" + marker, 0, true},
      {"12" + marker + "3", 0, true},
      // Where the evaluation does not read it: past 255 bytes, or cut off after "pi" is
      // written out.
      {"1+2" + std::string(260, ' ') + marker, 0, true},
      {manyPis + "1" + marker, 0, true},
  };
  ExpectCases(std::begin(cases), std::end(cases));
}

TEST(EvaluateExpression, GroupsFunctionsAndOperatorTokens) {
  const EvalCase cases[] = {
      {"2*sqrt(9)", 6, false},
      {"sqrt(9+7)*2", 8, false},
      {"abs(-3)+abs(3)", 6, false},
      {"((1+2)*3)-4", 5, false},
      {"(2*(3))+1", 7, false},
      {"2*((3))", 6, false},
      {"((2))*3", 6, false},
      {"(1+2)-(3+4)", -4, false},
      {"sqrt(sqrt(16))", 2, false},
      {"int(-2.7)*round(2.5)", -6, false},
      {"SIN(30)", 30, false},  // capitals are skipped: only (30) remains
      {"foo(4)", 4, false},
      {"2 * 3\t+ 1", 7, false},
      {"7/2", 3.5L, false},
      {"2^-1", 0.5L, false},  // a sign after an operator belongs to the operand
      {"2*-3", -6, false},
      {"2--3", 5, false},
      {"2-+3", -1, false},
      {"2*-3^2", 18, false},
      {"(5)*-(3)", -15, false},
      {"2*-sqrt(9)", -6, false},
      {"(1.5E+03)+1", 1501, false},
      {"2^64", 18446744073709551616.0L, false},
      {"2^-2", 0.25L, false},
      {"(-1)^1E30", 1, false},
      {"1E4000*1E4000", kOverflowValue, true},
      {"-1E4000*1E4000", -kOverflowValue, true},
      {"2^100000", kOverflowValue, true},
      {"0.5^100000", 0, false},
      {"10^-5000", 0, false},
      {"1E-4000*1E-4000", 0, false},
  };
  ExpectCases(std::begin(cases), std::end(cases));
}

// Below the smallest normal real (about 3.4E-4932) numbers keep fewer bits, but they are
// numbers: a value shown as 1E-4932 reads back as that value.
TEST(EvaluateExpression, SubnormalNumbersAreNotZero) {
  const EvalResult ratio = EvaluateExpression("1E-4931/1E-4932");
  EXPECT_FALSE(ratio.error);
  EXPECT_NEAR(static_cast<double>(ratio.value), 10, 1e-15);
  const EvalResult scaled = EvaluateExpression("1E-4932*1E4932");
  EXPECT_FALSE(scaled.error);
  EXPECT_NEAR(static_cast<double>(scaled.value), 1, 1e-15);
}

// Values in the default number form are longer than a token's 20 bytes: the mantissa gives way,
// not the exponent, so a row that names such a row reads the right magnitude.
TEST(EvaluateExpression, LongNumbersWithAnExponentKeepTheExponent) {
  const EvalCase cases[] = {
      {"( 1.23450000000000E+0003)*2", 2469, false},
      {"(-1.23450000000000E+0003)", -1234.5L, false},
      {"( 1.23456780000000E+0300)", 1.2345678E300L, false},
      {"( 1.00000000000000E-0004)", 1E-4L, false},
      {"123456789012345678901234", 12345678901234567890.0L, false},  // no exponent: 20 bytes
      // The zeros that lead the mantissa do not count toward the 20 bytes.
      {"0.000000000000000001E+20", 100, false},
      {"(-0.0000000000000000012345678901234E+0022)", -12345.678901234L, false},
      {"0.00000000000000000000000015", 1.5E-25L, false},
      {"000000000000000000000005", 5, false},
  };
  ExpectCases(std::begin(cases), std::end(cases));
}

// An empty group is an operand whose value is 0, wherever it stands; like any other operand it
// cannot follow one.
TEST(EvaluateExpression, AnEmptyGroupIsTheOperandZero) {
  const EvalCase cases[] = {
      {"()", 0, false},     {"( )", 0, false},           {"2*()", 0, false}, {"()+1", 1, false},
      {"(())*3", 0, false}, {"sqrt()+4", 4, false},      {"-()", 0, false},  {"2()+3", 0, true},
      {"(2()+3)", 0, true}, {"(6.230()+02)+1", 0, true}, {"()2", 0, true},   {"()()", 0, true},
  };
  ExpectCases(std::begin(cases), std::end(cases));
}

TEST(EvaluateExpression, MalformedInputFails) {
  const char* cases[] = {
      "2(3)",
      "2sin(30)",
      "sqrt 4",
      "*2",
      "1e5",
      "1.5e+3",
      "(1+2",
      "1+2)",
      ")1+2(",
      "(2)3",
      "2)(",
      "((1)",
      "1()",
      "(3+4",
      // A ")" before its "(" inside one operator: the counts agree, the order does not.
      "(ia)",
      "1+)(2",
      "%)pr(^",
      "2*(x)+3",
  };
  for (const char* text : cases) EXPECT_EQ(EvaluateExpression(text), (EvalResult{0, true})) << text;
}

TEST(EvaluateExpression, StaysWithinItsBoundsOnLongInput) {
  std::string manyTokens;
  while (manyTokens.size() + 3 <= 255) manyTokens += "1(-";
  EXPECT_EQ(EvaluateExpression(manyTokens), (EvalResult{0, true}));

  // Deep nesting, a group in each run: more groups than the common form of a run opens.
  std::string deep;
  for (int i = 0; i < 120; ++i) deep += "-(";
  deep += "1";
  EXPECT_EQ(EvaluateExpression(deep), (EvalResult{0, true}));

  // Well-formed expressions of 255 bytes, with as many operands as they can hold.
  std::string signs = "1";
  while (signs.size() + 2 <= 255) signs += "+1";
  EXPECT_EQ(EvaluateExpression(signs), (EvalResult{128, false}));
  // A leading sign adds its zero: 128 operands and 128 operators.
  std::string full = "-1";
  while (full.size() + 3 <= 255) full += "+1";
  full += "-";
  ASSERT_EQ(full.size(), 255u);
  EXPECT_EQ(EvaluateExpression(full), (EvalResult{125, false}));

  // A run keeps 20 bytes: the surplus of a run of parentheses is dropped alike, and a "(" past
  // them opens nothing, not even around a lone number.
  EXPECT_EQ(EvaluateExpression(std::string(22, '(') + "7" + std::string(22, ')')),
            (EvalResult{7, false}));
  EXPECT_EQ(EvaluateExpression("2*" + std::string(18, '-') + "(5)"), (EvalResult{10, false}));
  EXPECT_EQ(EvaluateExpression("2*" + std::string(19, '-') + "(5)"), (EvalResult{0, true}));
}

TEST(EvaluateExpression, AFailureDoesNotCarryOver) {
  ASSERT_TRUE(EvaluateExpression("1/0").error);
  EXPECT_EQ(EvaluateExpression("1+1"), (EvalResult{2, false}));
  ASSERT_TRUE(EvaluateExpression("((((1").error);
  EXPECT_EQ(EvaluateExpression("(2)*3"), (EvalResult{6, false}));
}

TEST(EvaluateExpression, ErrorsDoNotStopTheArithmetic) {
  // The substitute value goes on through the rest of the expression, and the error stays
  // through later steps that succeed.
  EXPECT_EQ(EvaluateExpression("sqrt(-4)+3"), (EvalResult{3, true}));
  EXPECT_EQ(EvaluateExpression("1/0-1/0"), (EvalResult{0, true}));
  EXPECT_EQ(EvaluateExpression("ln(-1)+abs(-2)*int(1.5)^2"), (EvalResult{2, true}));
}

TEST(Power, WholeExponentsMultiplyAndOthersUseLogarithms) {
  EXPECT_EQ(Power(3, 5), (EvalResult{243, false}));
  EXPECT_EQ(Power(-3, 3), (EvalResult{-27, false}));
  EXPECT_EQ(Power(2, -3), (EvalResult{0.125L, false}));
  EXPECT_EQ(Power(0, -2), (EvalResult{0, false}));
  EXPECT_EQ(Power(-5, 0), (EvalResult{1, false}));
  EXPECT_TRUE(WithinUnits(Power(2, 0.5L).value, 1.41421356237309504880168872420969808L));
  EXPECT_EQ(Power(-1, 1e4000L), (EvalResult{1, false}));
  // 1e20 + 1 is not representable: an even exponent.
  EXPECT_EQ(Power(-1, 1e20L + 1), (EvalResult{1, false}));
  EXPECT_EQ(Power(-2, 0.5L), (EvalResult{0, true}));
  EXPECT_EQ(Power(10, 5000), (EvalResult{kOverflowValue, true}));
  const EvalResult cube = Root(27, 3);
  const EvalResult negative = Root(-27, 3);
  EXPECT_TRUE(WithinUnits(cube.value, 3));
  EXPECT_TRUE(WithinUnits(negative.value, -3));
  EXPECT_FALSE(cube.error || negative.error);
  EXPECT_EQ(Root(-27, 1.5L), (EvalResult{0, true}));
  EXPECT_EQ(Root(-16, 2), (EvalResult{0, true}));
  EXPECT_EQ(Root(8, 0), (EvalResult{0, true}));
}

}  // namespace
}  // namespace pelmix
