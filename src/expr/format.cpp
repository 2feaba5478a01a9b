// Number formatting under a format: a fixed form, an exponent form and a default
// scientific form, over two conversions that fix the digits every form shows.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "expr/expr.h"
#include "expr/internals.h"

namespace pelmix {

namespace {

constexpr int kSignificant = 18;
constexpr int kScientificDigits = 15;
constexpr int kMaxAlignSpaces = 44;
constexpr std::size_t kMaxNumberText = NumberText::kCapacity;
constexpr Real kFixedLimit = 1e18L;

constexpr std::uint64_t kTen19 = 10000000000000000000ULL;

// 5^0 to 5^27, the powers that fit 63 bits.
constexpr auto kPowersOfFive = [] {
  std::array<std::uint64_t, 28> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
  return p;
}();

// The first 18 significant digits of a value and its decimal exponent (x = d1.d2d3... * 10^e);
// no digits for 0. Positions past the digits read as "0".
struct Digits {
  int e = 0;
  int count = 0;
  char d[kSignificant];

  char At(int i) const { return i >= 0 && i < count ? d[i] : '0'; }
};

// Writes the decimal digits of v, without leading zeros, into out; returns their number.
int WriteWide(Wide v, char* out) {
  char buffer[40];
  int n = 0;
  const std::uint64_t high = static_cast<std::uint64_t>(v / kTen19);  // v < 2^127
  std::uint64_t low = static_cast<std::uint64_t>(v % kTen19);
  if (high == 0) {
    do {
      buffer[n++] = static_cast<char>('0' + low % 10);
      low /= 10;
    } while (low != 0);
  } else {
    for (int i = 0; i < 19; ++i) {
      buffer[n++] = static_cast<char>('0' + low % 10);
      low /= 10;
    }
    std::uint64_t h = high;
    while (h != 0) {
      buffer[n++] = static_cast<char>('0' + h % 10);
      h /= 10;
    }
  }
  for (int i = 0; i < n; ++i) out[i] = buffer[n - 1 - i];
  return n;
}

// The digits of n (a * 10^scale, cut; at least 19 digits, below 2^127), sticky when the cut
// dropped anything, rounded to 18 to the nearest, ties to even, as the C library rounds.
void RoundedDigits(Wide n, int scale, bool sticky, Digits& g) {
  char all[40];
  const int length = WriteWide(n, all);
  std::copy_n(all, kSignificant, g.d);
  g.count = kSignificant;
  g.e = length - 1 - scale;
  bool rest = sticky;
  for (int i = kSignificant + 1; i < length && !rest; ++i) rest = all[i] != '0';
  const char next = all[kSignificant];
  const bool up = next > '5' || (next == '5' && (rest || ((g.d[kSignificant - 1] - '0') & 1) != 0));
  if (up) {
    int i = kSignificant - 1;
    while (i >= 0 && g.d[i] == '9') g.d[i--] = '0';
    if (i >= 0) {
      ++g.d[i];
    } else {
      g.d[0] = '1';
      ++g.e;
    }
  }
}

// Exact digits from 128-bit integer arithmetic for |x| from 1e-9 to 2^127; false outside.
bool ExactDigitsFast(Real a, Digits& g) {
  int binaryExponent;
  const Real fraction = std::frexp(a, &binaryExponent);  // a = fraction * 2^binaryExponent
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const int j = 64 - binaryExponent;  // a = m / 2^j
  Wide n;
  int scale;            // n is a * 10^scale, cut toward zero
  bool sticky = false;  // whether the cut dropped anything
  if (j <= 0) {
    if (j < -63) return false;
    n = static_cast<Wide>(m) << -j;
    scale = 0;
  } else if (j <= 27) {
    n = static_cast<Wide>(m) * kPowersOfFive[j];  // exact: a * 10^j is whole
    scale = j;
  } else {
    const int shift = j - 27;
    if (shift >= 128) return false;
    const Wide product = static_cast<Wide>(m) * kPowersOfFive[27];
    n = product >> shift;
    sticky = (product & ((static_cast<Wide>(1) << shift) - 1)) != 0;
    scale = 27;
    if (n < static_cast<Wide>(kTen19) / 10) return false;  // fewer than 19 digits
  }
  RoundedDigits(n, scale, sticky, g);
  return true;
}

// Beyond that range: 20 or so digits of a * 10^-k, from 128 bits of the power of ten.
bool WideDigits(Real a, Digits& g) {
  int binaryExponent;
  std::frexp(a, &binaryExponent);
  // 10^e10 <= a < 10^(e10 + 1), or one less: log10(2) = 0.30103.
  const int e10 = static_cast<int>(std::floor((binaryExponent - 1) * 0.30102999566398120L));
  const int k = e10 - 20;
  Wide n;
  if (!ScaledBinary(a, k, n) || n < static_cast<Wide>(kTen19)) return false;
  RoundedDigits(n, -k, true, g);
  return true;
}

Digits SignificantDigits(Real x) {
  Digits g;
  if (x == 0) return g;
  const Real a = std::fabs(x);
  if (ExactDigitsFast(a, g) || WideDigits(a, g)) return g;
  // Where those cannot decide: the library's exact conversion, which no locale affects.
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, a,
                                     std::chars_format::scientific, kSignificant - 1);
  *written.ptr = 0;
  g.d[0] = buffer[0];
  std::copy_n(buffer + 2, kSignificant - 1, g.d + 1);
  g.count = kSignificant;
  const char* p = buffer + 2 + kSignificant - 1;  // at "e"
  const bool negative = p[1] == '-';
  int e = 0;
  for (p += 2; *p >= '0' && *p <= '9'; ++p) e = e * 10 + (*p - '0');
  g.e = negative ? -e : e;
  return g;
}

// Rounds to n significant digits: half up on the digits, carrying leftward.
void RoundDigits(Digits& g, int n) {
  if (g.count == 0 || n >= g.count || n >= kSignificant) return;
  if (n < 0) {
    g.count = 0;
    return;
  }
  const bool up = g.d[n] >= '5';
  g.count = n;
  if (!up) return;
  int i = n - 1;
  while (i >= 0 && g.d[i] == '9') g.d[i--] = '0';
  if (i >= 0) {
    ++g.d[i];
    return;
  }
  g.d[0] = '1';
  g.count = 1;
  ++g.e;
}

NumberText ScientificWithDigits(Real x, int digits) {
  Digits g = SignificantDigits(x);
  RoundDigits(g, digits);
  NumberText t;
  t += std::signbit(x) ? '-' : ' ';
  t += g.At(0);
  t += '.';
  for (int i = 1; i < digits; ++i) t += g.At(i);
  t += 'E';
  t += g.e >= 0 ? '+' : '-';
  const int e = std::abs(g.e);
  t += static_cast<char>('0' + e / 1000 % 10);
  t += static_cast<char>('0' + e / 100 % 10);
  t += static_cast<char>('0' + e / 10 % 10);
  t += static_cast<char>('0' + e % 10);
  return t;
}

constexpr Real kNegativePowersOfTen[] = {1e0L,   1e-1L,  1e-2L,  1e-3L,  1e-4L,  1e-5L,  1e-6L,
                                         1e-7L,  1e-8L,  1e-9L,  1e-10L, 1e-11L, 1e-12L, 1e-13L,
                                         1e-14L, 1e-15L, 1e-16L, 1e-17L, 1e-18L, 1e-19L, 1e-20L,
                                         1e-21L, 1e-22L, 1e-23L, 1e-24L, 1e-25L, 1e-26L, 1e-27L};

Real PowerOfTen(int n) {
  if (n >= 0 && n <= 27) return ExactPowerOfTen(n);
  if (n < 0 && n >= -27) return kNegativePowersOfTen[-n];
  return std::pow(10.0L, static_cast<Real>(n));
}

}  // namespace

void DecimalDigits(Real x, char (&digits)[18], int& exponent) {
  const Digits g = SignificantDigits(x);
  for (int i = 0; i < kSignificant; ++i) digits[i] = g.At(i);
  exponent = g.e;
}

NumberText FixedText(Real x, int w, int d) {
  d = std::clamp(d, 0, kSignificant);
  Digits g = SignificantDigits(x);
  if (x != 0 && g.e >= 36) return ScientificWithDigits(x, kSignificant);
  RoundDigits(g, d + g.e + 1);
  NumberText t;
  if (std::signbit(x)) t += '-';
  if (g.e < 0) {
    t += '0';
  } else {
    for (int i = 0; i <= g.e; ++i) t += g.At(i);
  }
  if (d > 0) {
    t += '.';
    // Decimal place j holds the digit of index e + j; before the first digit, zeros.
    for (int j = 1; j <= d; ++j) t += g.At(g.e + j);
  }
  // Padding never pushes digits out of the 50 bytes.
  const int width = std::min(w, static_cast<int>(kMaxNumberText));
  if (static_cast<int>(t.size()) < width) {
    NumberText padded;
    for (int i = static_cast<int>(t.size()); i < width; ++i) padded += ' ';
    padded += t;
    return padded;
  }
  return t;
}

NumberText ScientificText(Real x) { return ScientificWithDigits(x, kScientificDigits); }

Real RoundToDecimals(Real x, int decimals, RoundingMode mode) {
  const Real p = PowerOfTen(decimals);
  const Real c = mode == RoundingMode::kNearest ? 0.5L : mode == RoundingMode::kUp ? 0.9L : 0.0L;
  // A unit too small or too large for the real type: nothing the type holds changes.
  if (p == 0) return x < 0 ? -0.0L : 0.0L;
  const Real scaled = x * p;
  if (!std::isfinite(scaled)) return x;
  const Real whole = x >= 0 ? std::trunc(scaled + c) : std::trunc(scaled - c);
  return whole / p;
}

NumberText AlignPoint(std::string_view text, int column) {
  const std::size_t point = text.find('.');
  const int p = static_cast<int>(point == std::string_view::npos ? text.size() : point) + 1;
  NumberText t;
  if (p < column) {
    // Alignment never pushes digits out of the 50 bytes.
    const int room = static_cast<int>(kMaxNumberText) - static_cast<int>(text.size());
    const int spaces = std::min({column - p, kMaxAlignSpaces, std::max(room, 0)});
    for (int i = 0; i < spaces; ++i) t += ' ';
  }
  t += text;
  return t;
}

NumberText GroupThousands(std::string_view text) {
  NumberText t;
  if (!text.empty() && text[0] == '-') {
    t += '-';
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  const std::size_t n = point == std::string_view::npos ? text.size() : point;
  if (n <= 3) {
    t += text;
    return t;
  }
  const std::size_t r = n % 3 == 0 ? 3 : n % 3;
  t += text.substr(0, r);
  for (std::size_t i = r; i < n; i += 3) {
    t += ',';
    t += text.substr(i, 3);
  }
  t += text.substr(n);
  return t;
}

NumberText FormatFixed(Real x, std::string_view formatSpec, RoundingMode mode, bool trim) {
  if (x >= kFixedLimit) return FormatExponent(x, "E", mode, trim);
  int w = 0;
  int d = 0;
  bool grouping = false;
  // W is read from the bytes after the kind letter up to the separator, D after it.
  auto readAround = [&](std::size_t q) {
    w = ParseWhole(formatSpec.substr(std::min<std::size_t>(1, q), q > 1 ? q - 1 : 0));
    d = ParseWhole(formatSpec.substr(q + 1));
  };
  if (const std::size_t q = formatSpec.find(','); q != std::string_view::npos) {
    readAround(q);
    grouping = true;
  }
  if (const std::size_t q = formatSpec.find('.'); q != std::string_view::npos) readAround(q);

  const bool automatic = w == 0 && d == 0;
  int width = 1;
  int decimals = kSignificant;
  if (!automatic) {
    width = w + d + 1;
    decimals = d;
    x = RoundToDecimals(x, d, mode);
  }
  NumberText t = FixedText(x, width, decimals);
  if (Contains(t, "E")) return FormatExponent(x, "E", mode, trim);
  if (trim && Contains(t, ".")) {
    // Zeros at the end of the decimals go, then a point left at the end.
    t = ReplaceAll("0 ", " ", LongText(t) + " ");
    t = ReplaceAll(". ", "", LongText(t) + " ");
  }
  t = ReplaceAll(" ", "", t);
  if (grouping) t = GroupThousands(t);
  if (!automatic) t = AlignPoint(t, w + 1);
  return t;
}

NumberText FormatExponent(Real x, std::string_view formatSpec, RoundingMode mode, bool trim) {
  std::string_view decimals = formatSpec.empty() ? formatSpec : formatSpec.substr(1);
  if (!IsMantissaDecimals(decimals)) decimals = "14";
  const NumberText t = ScientificText(x);
  const std::size_t e = t.view().find('E');  // always present
  const Real m = ParseReal(t.view().substr(0, e));
  const NumberText mantissa = FormatFixed(m, LongText("F1.") + decimals, mode, trim);

  const LongText shortened = ReplaceAll(" 0", " ", LongText(" ") + t.view().substr(e + 2, 4));
  std::string_view digits = shortened.view().substr(1, 4);
  NumberText result = mantissa;
  result += 'E';
  result += t.view()[e + 1];
  for (std::size_t i = digits.size(); i < 2; ++i) result += '0';
  result += digits;
  return result;
}

}  // namespace pelmix
