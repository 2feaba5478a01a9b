// Text replacement and number reading.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "expr/expr.h"

namespace pelmix {
namespace {

struct ReplaceCase {
  std::string pattern, replacement, text, expected;
};

TEST(ReplaceAll, ReplacesEveryOccurrenceRestartingAtTheFirstByte) {
  const ReplaceCase cases[] = {
      {"pi", "3.14159265358979", "2*pi+pi", "2*3.14159265358979+3.14159265358979"},
      // Each replacement exposes the next zero.
      {"0 ", " ", "2.000 ", "2. "},
      {". ", "", "2.  ", "2 "},
      // An empty outcome returns the input text.
      {" ", "", "   ", "   "},
      {" ", "", " a b ", "ab"},
      {"", "x", "abc", "abc"},
      {"q", "x", "abc", "abc"},
      {"abc", "", "abc", "abc"},
      // An occurrence formed across two earlier replacements is replaced too.
      {"ba", "ab", "baba", "aabb"},
      {"E+", "E", "1E+++3", "1E3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceAll(c.pattern, c.replacement, c.text).str(), c.expected)
        << c.pattern << " -> " << c.replacement << " in " << c.text;
  }
}

TEST(ReplaceAll, EndsWhenTheReplacementHoldsThePattern) {
  // Inserted bytes are not searched again.
  EXPECT_EQ(ReplaceAll("E", "(1.5E+03)", "E*2+E").str(), "(1.5E+03)*2+(1.5E+03)");
  EXPECT_EQ(ReplaceAll("a", "aa", "aaa").str(), "aaaaaa");
  EXPECT_EQ(ReplaceAll("ab", "xaby", "abab").str(), "xabyxaby");
  // Growing texts are cut at 255 bytes and still end.
  const std::string manyE(200, 'E');
  const LongText grown = ReplaceAll("E", "EEEE", manyE);
  EXPECT_EQ(grown.str(), std::string(255, 'E'));
}

TEST(ReplaceAll, CutsTheResultAt255Bytes) {
  const std::string text = std::string(250, 'a') + "xy";
  EXPECT_EQ(ReplaceAll("x", "0123456789", text).str(), std::string(250, 'a') + "01234");
  // The tail after a replacement that reaches the limit is dropped.
  EXPECT_EQ(ReplaceAll("a", "bb", std::string(200, 'a')).str(), std::string(255, 'b'));
}

struct RealCase {
  std::string text;
  long double expected;
};

TEST(ParseReal, ReadsTheWholeTextOrGivesZero) {
  const RealCase cases[] = {
      {"12.5", 12.5L},
      {".5", 0.5L},
      {"5.", 5.0L},
      {" 1.5", 1.5L},
      {"1.5E+3", 1500.0L},
      {"1.5E-3", 0.0015L},
      {"1.5e3", 1500.0L},
      {"-2", -2.0L},
      {"+2", 2.0L},
      {"  -.25E1", -2.5L},
      {"1.2.3", 0},
      {"1E+", 0},
      {".", 0},
      {"", 0},
      {"1.5 ", 0},
      {"-", 0},
      {"E5", 0},
      {"1E4999", 0},
      {"1E5000", 0},
      {"1E4933", 0},
      {"1x", 0},
      {"0x10", 0},
      {"inf", 0},
      {"nan", 0},
      {"1,5", 0},
      {"1E-4998", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseReal(c.text), c.expected) << c.text;
  }
}

TEST(ParseReal, GivesTheNearestReal) {
  // These need more than the exact short path: long mantissas and large exponents.
  EXPECT_EQ(ParseReal("0.1"), 0.1L);
  EXPECT_EQ(ParseReal("3.14159265358979323846264338327950288"),
            3.14159265358979323846264338327950288L);
  EXPECT_EQ(ParseReal("123456789012345678901234567890"), 123456789012345678901234567890.0L);
  EXPECT_EQ(ParseReal("1.1E4900"), 1.1e4900L);
  EXPECT_EQ(ParseReal("1E4932"), 1e4932L);
  EXPECT_EQ(ParseReal("2.5E-4000"), 2.5e-4000L);
  EXPECT_EQ(ParseReal("9999999999999999999"), 9999999999999999999.0L);
  EXPECT_EQ(ParseReal("0.000000000000000000000000000001"), 1e-30L);
  EXPECT_TRUE(std::signbit(ParseReal("-0")));
}

TEST(ParseReal, ReadsSubnormalsAsTheNearestReal) {
  const long double smallest = std::numeric_limits<long double>::denorm_min();
  const RealCase cases[] = {
      {"1E-4932", 1E-4932L},
      {"-2.5E-4940", -2.5E-4940L},
      {"0.001E-4935", 1E-4938L},
      {"1" + std::string(40, '0') + "E-4980", 1E-4940L},
      {"3.6E-4951", smallest},
      {"2E-4951", smallest},  // above half the smallest: rounds up to it
      {"1.8E-4951", 0},       // below half of it: rounds to 0
      {"1E-4998", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseReal(c.text), c.expected) << c.text;
  }
}

struct WholeCase {
  std::string text;
  int expected;
};

TEST(ParseWhole, ReadsLow16BitsOfA32BitNumber) {
  const WholeCase cases[] = {
      {"10", 10},         {"-3", -3},         {" 7", 7},         {"", 0},
      {"1x", 0},          {"2.5", 0},         {"40000", -25536}, {"+5", 5},
      {"-", 0},           {" ", 0},           {"7 ", 0},         {"65536", 0},
      {"2147483647", -1}, {"-2147483648", 0}, {"2147483648", 0}, {"-2147483649", 0},
      {"0032", 32},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseWhole(c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace pelmix
