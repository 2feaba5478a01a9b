// Text replacement and the two number readers shared by the evaluator, the formatter and the
// calculator.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "expr/expr.h"
#include "expr/internals.h"

namespace pelmix {

namespace {

constexpr std::size_t kMaxText = LongText::kCapacity;

std::uint64_t Load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

// The high bit of every zero byte of v, and no other bit.
std::uint64_t ZeroBytes(std::uint64_t v) { return ~(((v & kLow7) + kLow7) | v | kLow7); }

}  // namespace

std::size_t FindPattern(std::string_view text, std::string_view pattern, std::size_t from) {
  const std::size_t n = pattern.size();
  if (n == 0 || n > text.size() || from > text.size() - n) return std::string_view::npos;
  const char* h = text.data();
  const std::size_t lastStart = text.size() - n;  // the last position an occurrence can take
  // The library's scans for the first byte, and then for the last byte where it can close an
  // occurrence, are the quickest tests for the common case in which the pattern does not occur;
  // no occurrence starts before either bound.
  const void* firstHit = std::memchr(h + from, pattern[0], lastStart + 1 - from);
  if (firstHit == nullptr) return std::string_view::npos;
  std::size_t i = static_cast<std::size_t>(static_cast<const char*>(firstHit) - h);
  if (n > 1) {
    const void* lastHit = std::memchr(h + i + n - 1, pattern[n - 1], lastStart + 1 - i);
    if (lastHit == nullptr) return std::string_view::npos;
    i = static_cast<std::size_t>(static_cast<const char*>(lastHit) - h) - (n - 1);
  }
  // Candidates are the positions whose first and last bytes match, sixteen at a time.
  const std::uint64_t first = 0x0101010101010101ULL * static_cast<std::uint8_t>(pattern[0]);
  const std::uint64_t last = 0x0101010101010101ULL * static_cast<std::uint8_t>(pattern[n - 1]);
  for (; i + 16 <= lastStart + 1; i += 16) {
    const std::uint64_t masks[2] = {
        ZeroBytes((Load8(h + i) ^ first) | (Load8(h + i + n - 1) ^ last)),
        ZeroBytes((Load8(h + i + 8) ^ first) | (Load8(h + i + n + 7) ^ last))};
    if ((masks[0] | masks[1]) == 0) continue;
    for (std::size_t k = 0; k < 2; ++k) {
      for (std::uint64_t mask = masks[k]; mask != 0; mask &= mask - 1) {
        const std::size_t at = i + 8 * k + static_cast<std::size_t>(__builtin_ctzll(mask) / 8);
        if (n <= 2 || std::memcmp(h + at + 1, pattern.data() + 1, n - 2) == 0) return at;
      }
    }
  }
  for (; i <= lastStart; ++i) {
    if (h[i] == pattern[0] && std::memcmp(h + i + 1, pattern.data() + 1, n - 1) == 0) return i;
  }
  return std::string_view::npos;
}

namespace {

// Replaces every occurrence of pattern in the size bytes at w (room for kMaxText), the first
// being at `at`; size is updated. Neither pattern nor replacement may lie in w.
void ReplaceFrom(char* w, std::size_t& size, std::size_t at, std::string_view pattern,
                 std::string_view replacement) {
  // When the replacement holds the pattern, searching again from the first byte would never
  // end; the search then goes on after the bytes just inserted, so an inserted text is never
  // searched again. Otherwise every search restarts at the first byte, so that an occurrence
  // formed by a replacement and the bytes before it is replaced too. Restarting at the first
  // byte that such an occurrence can take gives the same result without rescanning.
  const bool replacementHoldsPattern =
      FindPattern(replacement, pattern, 0) != std::string_view::npos;

  // Without the pattern in the replacement every text seen so far has ended well before this
  // many replacements; the bound only keeps an unforeseen cycle from running forever.
  constexpr long kMaxReplacements = 1L << 20;
  long replacements = 0;
  while (at != std::string_view::npos && replacements++ < kMaxReplacements) {
    const std::size_t tailFrom = at + pattern.size();
    const std::size_t tailSize = size - tailFrom;
    const std::size_t keptReplacement = std::min(replacement.size(), kMaxText - at);
    const std::size_t tailTo = at + keptReplacement;
    const std::size_t keptTail = std::min(tailSize, kMaxText - tailTo);
    std::memmove(w + tailTo, w + tailFrom, keptTail);
    std::memcpy(w + at, replacement.data(), keptReplacement);
    size = tailTo + keptTail;

    std::size_t from;
    if (replacementHoldsPattern) {
      from = tailTo;
    } else {
      from = at >= pattern.size() - 1 ? at - (pattern.size() - 1) : 0;
    }
    at = FindPattern(std::string_view(w, size), pattern, from);
  }
}

bool Overlaps(std::string_view s, const char* from, std::size_t n) {
  const std::less<const char*> before;
  return !s.empty() && before(s.data(), from + n) && before(from, s.data() + s.size());
}

}  // namespace

LongText ReplaceAll(std::string_view pattern, std::string_view replacement, std::string_view text) {
  text = text.substr(0, kMaxText);
  pattern = pattern.substr(0, kMaxText);
  replacement = replacement.substr(0, kMaxText);
  const std::size_t at = FindPattern(text, pattern, 0);
  if (at == std::string_view::npos) return LongText(text);

  char w[kMaxText];
  std::size_t size = text.size();
  std::memcpy(w, text.data(), size);
  ReplaceFrom(w, size, at, pattern, replacement);
  if (size == 0) return LongText(text);
  return LongText(std::string_view(w, size));
}

bool ReplaceAllIn(LongText& text, std::string_view pattern, std::string_view replacement) {
  pattern = pattern.substr(0, kMaxText);
  replacement = replacement.substr(0, kMaxText);
  const std::size_t at = FindPattern(text.view(), pattern, 0);
  if (at == std::string_view::npos) return false;
  // An empty result gives back the text as it was, and texts lying in the one being changed
  // would be overwritten: both take the copying path.
  if (replacement.empty() || Overlaps(pattern, text.data(), kMaxText) ||
      Overlaps(replacement, text.data(), kMaxText)) {
    text = ReplaceAll(pattern, replacement, text.view());
    return true;
  }
  std::size_t size = text.size();
  ReplaceFrom(text.data(), size, at, pattern, replacement);
  text.SetSize(size);
  return true;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The nearest real to a number too small for a normal real (below about 3.4E-4932), given its
// digits (with at most one point) and its exponent; 0 below half the smallest subnormal. The
// library's reader refuses what it cannot hold as a normal real, the C reader rounds it to the
// nearest subnormal. It is given the digits without their point, which no locale affects.
Real ReadTiny(std::string_view number, long exponent) {
  std::string digits;
  long fractionDigits = 0;
  bool point = false;
  for (const char c : number) {
    if (c == '.') {
      point = true;
    } else if (IsDigit(c)) {
      digits += c;
      if (point) ++fractionDigits;
    } else {
      break;
    }
  }
  digits += 'E';
  digits += std::to_string(exponent - fractionDigits);
  const int savedErrno = errno;  // the C reader reports the underflow through errno
  const Real value = std::strtold(digits.c_str(), nullptr);
  errno = savedErrno;
  return std::isfinite(value) ? value : 0;
}

}  // namespace

// The scales that the reals reach, with room for 19 digits.
constexpr long kMaxWideScale = 4970;

Real ParseReal(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t numberFrom = i;

  // The significant digits, as long as they fit 19 decimal digits, and the power of ten that
  // scales them.
  std::uint64_t mantissa = 0;
  int significant = 0;
  bool inexact = false;  // a non-zero digit did not fit
  int scale = 0;
  int digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.') {
      if (point) return 0;
      point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    ++digits;
    if (significant == 0 && c == '0') {
      if (point) --scale;
      continue;
    }
    if (significant < 19) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      ++significant;
      if (point) --scale;
    } else {
      if (c != '0') inexact = true;
      if (!point) ++scale;
    }
  }
  if (digits == 0) return 0;

  long exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    const std::size_t exponentFrom = i;
    for (; i < n && IsDigit(text[i]); ++i) {
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == exponentFrom || exponent > 4998) return 0;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != n) return 0;

  if (mantissa == 0) return negative ? -0.0L : 0.0L;
  const long total = scale + exponent;
  Real value;
  if (!inexact && total >= -kExactPowersOfTen && total <= kExactPowersOfTen) {
    // Both factors are exact, so one multiplication or division rounds once: the nearest real.
    const Real m = static_cast<Real>(mantissa);
    value = total >= 0 ? m * kPowersOfTen[total] : m / kPowersOfTen[-total];
  } else if (!inexact && total >= -kMaxWideScale && total <= kMaxWideScale &&
             ScaledDecimal(mantissa, static_cast<int>(total), value)) {
    // The nearest real from 128 bits of the power of ten.
  } else {
    auto [end, ec] = std::from_chars(text.data() + numberFrom, text.data() + n, value,
                                     std::chars_format::general);
    if (ec == std::errc::result_out_of_range && total < 0) {
      value = ReadTiny(text.substr(numberFrom), exponent);
    } else if (ec != std::errc() || end != text.data() + n) {
      return 0;
    }
  }
  return negative ? -value : value;
}

std::int16_t ParseWhole(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == n) return 0;
  std::int64_t value = 0;
  for (; i < n; ++i) {
    if (!IsDigit(text[i])) return 0;
    value = value * 10 + (text[i] - '0');
    if (value > 2147483648LL) return 0;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

}  // namespace pelmix
