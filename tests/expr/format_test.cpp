// Number formatting: the forms, the rounding modes, trimming, grouping and alignment.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "expr/expr.h"
#include "expr/internals.h"

namespace pelmix {
namespace {

// A middle dot stands for one space, as in the tables of expected results.
std::string Dots(std::string s) {
  // The dot "\xC2\xB7" is two bytes in UTF-8, so a match takes both bytes and adds one space. At
  // the last byte, compare sees only the one byte left, which cannot equal the pair, so the
  // lookahead never leaves the string.
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "\xC2\xB7") == 0) {
      out += ' ';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// One row of a table: the value, the format it is shown under, and the text expected, with leading
// blanks written as middle dots and turned into spaces by Dots before the comparison.
struct FormatCase {
  long double value;
  std::string formatSpec;
  std::string expected;
};

TEST(FormatNumber, EdgeCases) {
  // The width counts the places before the point, sign and commas included: 1234.5678 under F10.2
  // is six blanks, 1234, then .57. A capital F or E drops trailing zeros and a small letter keeps
  // them. In the E forms the mantissa is rounded after the exponent is chosen, so 999999 under E2
  // goes from 9.99999 to 10 and stays at E+05.
  const FormatCase cases[] = {
      {1234.5678L, "F10.2", "······1234.57"},
      {1234.5L, "F10.2", "······1234.5"},
      {1234, "F10.2", "······1234"},
      {1234.5L, "f10.2", "······1234.50"},
      {1234.5L, "F 10 . 2", "······1234.5"},
      {1234.5L, "F10", "1234.5"},
      {1234.5L, "F10,2-", "·····1,234.5"},
      {1234.5L, "+F10.2", "1.23450000000000E+0003"},
      {1234567.891L, "F10,2", "·1,234,567.89"},
      {123, "F10,2", "·······123"},
      {-1234.5L, "F10.2", "·····-1234.5"},
      {-5, "F5.0", "···-5"},
      {100, "F5.0", "··100"},
      {1234, "F2.1", "1234"},
      {0.001L, "F10.2", "·········0"},
      {-0.001L, "F5.2", "···-0"},
      {1.25L, "F4.1", "···1.3"},
      {-1.25L, "F4.1", "··-1.3"},
      {2.5L, "F1.0", "3"},
      {-2.5L, "F1.0", "-3"},
      {-7.5L, "F3.0", "·-8"},
      {7.5L, "F3.0-", "··7"},
      {99.96L, "F5.1", "··100"},
      {1.0625L, "F4.2+", "···1.07"},
      {1.0625L, "F4.2", "···1.06"},
      {1.0625L, "F4.2-", "···1.06"},
      {-1.0625L, "F4.2+", "··-1.07"},
      {1.0078125L, "F4.1+", "···1"},
      {1.0078125L, "f4.1+", "···1.0"},
      {5, "F.2", "5"},
      {5, "F3.", "··5"},
      {0.1L, "F", "0.1"},
      {0.1L, "f", "0.100000000000000000"},
      {1.0L / 3, "F", "0.333333333333333333"},
      {2.0L / 3, "F", "0.666666666666666667"},
      {1e-20L, "F", "0"},
      {1234567.891L, "F,", "1,234,567.891"},
      {1e17L, "F", "100000000000000000"},
      {1e20L, "F10.2", "1E+20"},
      {1e20L, "f10.2", "1.00000000000000E+20"},
      {-1e20L, "F10.2", "-100000000000000000000"},
      {kOverflowValue, "F", "1.1E+4900"},
      {12345.678L, "E3", "1.235E+04"},
      {12345.678L, "e3", "1.235E+04"},
      {12345.678L, "E", "1.2345678E+04"},
      {12345.678L, "e", "1.23456780000000E+04"},
      {12345.678L, "E0", "1E+04"},
      {12345.678L, "E05", "1.23457E+04"},
      {12345.678L, "E20", "1.2345678E+04"},
      {-12345.678L, "E3-", "-1.234E+04"},
      {-0.000123456L, "E2", "-1.23E-04"},
      {0, "E", "0E+00"},
      {0, "e2", "0.00E+00"},
      {999999, "E2", "10E+05"},
      {999999, "e2", "10.00E+05"},
      {1234.5L, "", "1.23450000000000E+0003"},
      {1234.5L, "X", "1.23450000000000E+0003"},
      {-1234.5L, "", "-1.23450000000000E+0003"},
      {0, "", "0.00000000000000E+0000"},
  };
  for (const auto& c : cases) {
    // The false says that the evaluation succeeded; with true the result would be the error marker
    // whatever the format.
    EXPECT_EQ(FormatNumber(c.value, false, c.formatSpec).str(), Dots(c.expected))
        << (double)c.value << " under " << c.formatSpec;
  }
}

TEST(FormatNumber, GivesTheErrorMarkerForAFailedValue) {
  EXPECT_EQ(FormatNumber(1234.5L, true, "F10.2"), kErrorMarker);
  EXPECT_EQ(FormatNumber(0, true, ""), kErrorMarker);
  // Values that are not finite count as failed even though the error flag is false.
  EXPECT_EQ(FormatNumber(INFINITY, false, "F"), kErrorMarker);
  EXPECT_EQ(FormatNumber(NAN, false, "E3"), kErrorMarker);
}

TEST(FormatNumber, SpecsAndValuesOutOfTheOrdinary) {
  // Negative values stay in the fixed form farther out than positive ones: 1e20 already takes the
  // exponent form, while -9.99e35 is written out in full and -1e36 is not. Large widths are cut:
  // F60.1 gives 48 characters here and F70.2 gives 50.
  const FormatCase cases[] = {
      {1234.5L, "   ", "1.23450000000000E+0003"},  // spaces only: the default form
      {-1e40L, "F10.2", "-1E+40"},
      {-1e36L, "F", "-1E+36"},
      {-9.99e35L, "F", "-999000000000000000000000000000000000"},
      {1.5L, "F10.5000", "·········1.5"},  // 10^5000 leaves the range: no rounding
      {1e4000L, "F.30", "1E+4000"},
      {-1e4000L, "F.30", "-1E+4000"},
      {1234.5L, "F+10.-2", "······1300"},  // "-" kept when "+" selects the mode: D = -2
      {12.5L, "F60.1", std::string(44, ' ') + "12.5"},
      {-1e20L, "F70.2", std::string(28, ' ') + "-100000000000000000000"},
      {1.5L, "F3.", "··2"},
      {0.5L, "E", "5E-01"},
      {9.999L, "E2", "10E+00"},
      {1e-300L, "E3", "1E-300"},
      {1e-4000L, "e1", "1.0E-4000"},
      {123456789, "F,", "123,456,789"},
      {-1234, "F,", "-1,234"},
      {1234.5L, "E.3", "1.2345E+03"},  // not digits only: 14 decimals
      {1234.5L, "F+", "1234.5"},
      {1234.5L, "++", "1.23450000000000E+0003"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, false, c.formatSpec).str(), Dots(c.expected))
        << (double)c.value << " under " << c.formatSpec;
  }
}

TEST(FormattingSteps, ScientificAndFixedTexts) {
  // The first character is the place of the sign, blank for a value that is not negative; negative
  // zero keeps its "-".
  EXPECT_EQ(ScientificText(1234.5L).str(), " 1.23450000000000E+0003");
  EXPECT_EQ(ScientificText(0).str(), " 0.00000000000000E+0000");
  EXPECT_EQ(ScientificText(-0.0L).str(), "-0.00000000000000E+0000");
  // Unlike the E formats, this form carries into the exponent: the mantissa rounds up to 10 at 14
  // decimals and becomes 1 with E+0001.
  EXPECT_EQ(ScientificText(9.999999999999999L).str(), " 1.00000000000000E+0001");
  EXPECT_EQ(FixedText(1e40L, 0, 2).str(), " 1.00000000000000000E+0040");
  EXPECT_EQ(FixedText(0.96L, 3, 0).str(), "  1");
  EXPECT_EQ(FixedText(0.005L, 0, 2).str(), "0.01");
  EXPECT_EQ(FixedText(-0.0L, 0, 1).str(), "-0.0");
  EXPECT_EQ(FixedText(1234.5L, 3, 25).str(), "1234.500000000000000000");  // d limited to 18
  EXPECT_EQ(FixedText(1.5L, 100, 1).size(), 50u);
  // The width given to AlignPoint includes the point: three blanks and "12" put the point in the
  // sixth place. A text without a point ends in that place instead, so "125" at width 3 gets no
  // blanks.
  EXPECT_EQ(AlignPoint("12.5", 6).str(), "   12.5");
  EXPECT_EQ(AlignPoint("125", 3).str(), "125");
  // Only the digits before the point are grouped, and no comma follows the sign or opens a full
  // group of three.
  EXPECT_EQ(GroupThousands("-1234567.1234").str(), "-1,234,567.1234");
  EXPECT_EQ(GroupThousands("123456").str(), "123,456");
  EXPECT_EQ(GroupThousands("12").str(), "12");
  // Nearest takes halves away from zero, so 2.5 and -2.5 give 3 and -3.
  EXPECT_EQ(RoundToDecimals(2.5L, 0, RoundingMode::kNearest), 3);
  EXPECT_EQ(RoundToDecimals(-2.5L, 0, RoundingMode::kNearest), -3);
  // Up is not a strict ceiling: an excess of 0.1 steps to the next unit, but 0.05 is dropped.
  EXPECT_EQ(RoundToDecimals(2.1L, 0, RoundingMode::kUp), 3);
  EXPECT_EQ(RoundToDecimals(2.05L, 0, RoundingMode::kUp), 2);
  EXPECT_EQ(RoundToDecimals(-2.9L, 0, RoundingMode::kDown), -2);
  // A negative count rounds to the left of the point: 12.34 hundreds become 12 hundreds.
  EXPECT_EQ(RoundToDecimals(1234, -2, RoundingMode::kNearest), 1200);
  // 10^6000 lies beyond the range of the real type; the result is then 0, even when rounding up.
  EXPECT_EQ(RoundToDecimals(5, -6000, RoundingMode::kUp), 0);
}

TEST(FormattingSteps, DigitsAreTheCorrectlyRoundedDecimalExpansion) {
  // The 128-bit path against the C library, on values of every size and on neighbours of
  // halfway cases.
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> exponent(-30, 45);
  std::uniform_int_distribution<int> ulps(-3, 3);
  for (int i = 0; i < 20000; ++i) {
    long double x = std::pow(10.0L, static_cast<long double>(exponent(random)));
    // Values below one half become 0 here, so zero, and after a step upward the smallest
    // subnormals, are tested as well.
    if (i % 4 == 1) x = std::round(x);
    if (i % 4 == 2) x = std::round(x * 1000) / 1000;
    // Each step moves x to the next representable number, away from zero for a positive k and
    // toward it for a negative one.
    for (int k = ulps(random); k != 0; k += k > 0 ? -1 : 1)
      x = std::nextafter(x, k > 0 ? LDBL_MAX : 0.0L);
    // DecimalDigits gives 18 digits with no terminating zero, so strings are built from them with
    // an explicit length.
    char digits[18];
    int e;
    DecimalDigits(x, digits, e);
    char expected[64];
    // One digit before the point and 17 after it make the same 18 significant digits.
    std::snprintf(expected, sizeof expected, "%.17Le", x);
    std::string got = std::string(1, digits[0]) + "." + std::string(digits + 1, 17);
    char exponentText[16];
    // The exponent is written as the C library writes it, with a sign and at least two digits: 5
    // gives e+05.
    std::snprintf(exponentText, sizeof exponentText, "e%+03d", e);
    ASSERT_EQ(got + exponentText, expected) << i;
  }
  // Exact ties go to the even digit, as the C library does.
  char digits[18];
  int e;
  // The number has 19 digits, so the last 5 is exactly half a unit of the 18 kept. Here the digit
  // before it is 0, which is even and stays; in the next number it is 1 and goes up to 2.
  DecimalDigits(1000000000000000005.0L, digits, e);
  EXPECT_EQ(std::string(digits, 18), "100000000000000000");
  DecimalDigits(1000000000000000015.0L, digits, e);
  EXPECT_EQ(std::string(digits, 18), "100000000000000002");
  EXPECT_EQ(e, 18);
}

}  // namespace
}  // namespace pelmix

namespace pelmix {
namespace {

TEST(FormatIsUnderstood, TheFormsThatFormatNumberReads) {
  for (const char* format : {"", " ", "F10.2", "f8,3", "F12,2-", "F", "F.2", "F10", "F 10 . 2",
                             "F10.2+", "E", "E3", "e14", "E3-"}) {
    EXPECT_TRUE(FormatIsUnderstood(format)) << format;
  }
  // Decimal counts that wrap to a small one in 16 or 32 bits fall back as well.
  for (const char* format : {"Q7", "+F10.2", "x", "F10.2.1", "F1x", "E15", "Ex", "10.2", "F,2,",
                             "E65550", "E4294967299"}) {
    // 65550 is 65536 + 14 and 4294967299 is 2^32 + 3, so a count that wrapped would pass for E14
    // or E3, which are understood.
    EXPECT_FALSE(FormatIsUnderstood(format)) << format;
    // A rejected format that begins with E falls back to the plain "E" form, 1E+00 for this value,
    // not to the default form with its four exponent digits.
    if (format[0] == 'E') {
      EXPECT_EQ(FormatNumber(1, false, format), FormatNumber(1, false, "E"));
    }
  }
}

}  // namespace
}  // namespace pelmix
