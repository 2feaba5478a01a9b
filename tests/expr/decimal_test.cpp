// Decimal and binary across the whole range of the real type: the readings and the digits from
// 128 bits of the powers of ten agree with the library's exact conversions, and they decide
// nearly every case themselves.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "expr/internals.h"

namespace pelmix {
namespace {

bool SameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

TEST(ScaledDecimal, TheLibrarysNearestRealOrUndecided) {
  std::mt19937_64 random(31);
  int decided = 0, tried = 0;
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 19);
    std::uint64_t m = random() % 10000000000000000000ULL;
    for (int d = digits; d < 19; ++d) m /= 10;
    if (m == 0) m = 1 + random() % 9;
    const int t = static_cast<int>(random() % 9900) - 4950;
    const std::string text = std::to_string(m) + "E" + std::to_string(t);
    Real expected;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected,
                                           std::chars_format::general);
    Real x = 0;
    const bool ok = ScaledDecimal(m, t, x);
    if (ec != std::errc() || !std::isnormal(expected)) {
      EXPECT_FALSE(ok) << text;  // beyond the normal reals the library decides
      continue;
    }
    ++tried;
    if (!ok) continue;
    ++decided;
    ASSERT_TRUE(SameBits(x, expected)) << text;
  }
  EXPECT_GT(decided, tried * 99 / 100);
}

// Exactly representable values and the halfway points between neighbours, written out: the
// first read exactly, the second never wrongly.
TEST(ScaledDecimal, ExactValuesAndHalfwayPoints) {
  Real x;
  ASSERT_TRUE(ScaledDecimal(5, 30, x));
  EXPECT_EQ(x, 5e30L);
  ASSERT_TRUE(ScaledDecimal(1, -30, x));
  EXPECT_EQ(x, 1e-30L);
  // 36893488147419103250 = 2^65 + 18 lies halfway between 2^65 + 16 and 2^65 + 20, the two
  // reals there: undecided, or the even one.
  if (ScaledDecimal(3689348814741910325ULL, 1, x)) {
    EXPECT_EQ(x, std::ldexp(1.0L, 65) + 16);
  }
  Real library;
  const std::string text = "36893488147419103250";
  std::from_chars(text.data(), text.data() + text.size(), library);
  EXPECT_EQ(library, std::ldexp(1.0L, 65) + 16);
}

TEST(DecimalDigits, TheLibrarysDigitsAcrossTheRange) {
  std::mt19937_64 random(37);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t m = random() | (std::uint64_t{1} << 63);
    const int e = static_cast<int>(random() % 32700) - 16380;
    const Real x = std::ldexp(static_cast<Real>(m), e - 63);
    if (!std::isnormal(x)) continue;
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer - 1, x, std::chars_format::scientific, 17);
    *written.ptr = 0;
    std::string expected = std::string(1, buffer[0]) + std::string(buffer + 2, 17);
    const int expectedExponent = std::atoi(buffer + 20);
    char digits[18];
    int exponent;
    DecimalDigits(x, digits, exponent);
    ASSERT_EQ(std::string(digits, 18), expected) << buffer;
    ASSERT_EQ(exponent, expectedExponent) << buffer;
  }
}

}  // namespace
}  // namespace pelmix
