// The numbers of an expression in the forms that the common ones leave to the number reader.
#include "expr/reading.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelmix::expr {

// The text of the number token whose bytes are text[from, to), as the number reader is given
// it: the number's bytes with "E+" for "E" and "E-" for "D", kept to 20 bytes past the zeros
// and points that lead its mantissa, which do not count (0.000000000000000001E+20 is 100). A
// longer number that carries an exponent (as a value in the default number form does:
// 1.23450000000000E+0003) gives up its last mantissa digits instead of its exponent, so that a
// value substituted into another row keeps its magnitude. A number without an exponent keeps
// its first 20 bytes.
LongText NumberText(std::string_view text, std::size_t from, std::size_t to) {
  LongText whole;
  for (std::size_t i = from; i < to; ++i) {
    const char c = text[i];
    if (IsDigit(c) || c == '.') {
      whole += c;
    } else if (c == 'E' || c == 'D') {
      bool negative;
      i = PastExponentSign(text.substr(0, to), i, negative) - 1;
      whole += negative ? "E-" : "E+";
    }
  }
  constexpr std::size_t kRoom = TokenText::kCapacity;
  const std::string_view w = whole.view();
  const std::size_t lead = std::min(w.find_first_not_of("0."), w.find('E'));
  const std::string_view body = w.substr(lead == std::string_view::npos ? w.size() : lead);
  LongText t(w.substr(0, w.size() - body.size()));
  const std::size_t e = body.find('E');
  if (body.size() <= kRoom || e == std::string_view::npos || body.size() - e >= kRoom) {
    t += body.substr(0, kRoom);
    return t;
  }
  const std::string_view exponent = body.substr(e);
  t += body.substr(0, kRoom - exponent.size());
  t += exponent;
  return t;
}

Real NumberReader::RareValue(NumberReader n, std::string_view text, std::size_t to) {
  if (n.misplaced_ || n.digits_ == 0 || (n.hasExponent_ && n.exponentDigits_ == 0)) {
    return n.Read(text, to);
  }
  std::uint64_t mantissa = n.mantissa_;
  int digits = n.digits_, pointAt = n.pointAt_;
  if (n.length_ > TokenText::kCapacity) {
    // A long number keeps its exponent and the first bytes of its mantissa (NumberText).
    const std::size_t exponentBytes = 2 + static_cast<std::size_t>(n.exponentDigits_);
    if (!n.hasExponent_ || exponentBytes >= TokenText::kCapacity) return n.Read(text, to);
    n.KeptMantissa(text, TokenText::kCapacity - exponentBytes, mantissa, digits, pointAt);
    if (digits == 0) return n.Read(text, to);
  } else if (n.long_) {
    return n.Read(text, to);
  }
  if (n.hasExponent_ && n.exponent_ > 4998) return 0;  // out of range
  if (mantissa == 0) return 0;
  // The digits scaled in one rounding step: where the power of ten is exact, by it.
  const int scale =
      (pointAt >= 0 ? pointAt - digits : 0) + (n.negativeExponent_ ? -n.exponent_ : n.exponent_);
  if (scale >= -kExactPowersOfTen && scale <= kExactPowersOfTen) {
    const Real m = WholeToReal(mantissa);
    return scale >= 0 ? m * kPowersOfTen[scale] : m / kPowersOfTen[-scale];
  }
  Real x;
  if (ScaledDecimal(mantissa, scale, x)) return x;
  return n.Read(text, to);
}

Real NumberReader::Read(std::string_view text, std::size_t to) const {
  return ParseReal(NumberText(text, from_, to));
}

void NumberReader::KeptMantissa(std::string_view text, std::size_t bytes, std::uint64_t& mantissa,
                                int& digits, int& pointAt) const {
  mantissa = 0;
  digits = 0;
  pointAt = -1;
  bool leading = true;
  for (std::size_t i = from_; bytes > 0 && i < text.size(); ++i) {
    const char c = text[i];
    if (c == 'E' || c == 'D') break;
    if (IsDigit(c)) {
      mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      ++digits;
      leading = leading && c == '0';
    } else if (c == '.') {
      pointAt = digits;
    } else {
      continue;
    }
    if (!leading) --bytes;
  }
}

ReadValue ReadAnyNumber(std::string_view text, std::size_t i) {
  const std::size_t n = text.size();
  auto classOf = [&](std::size_t at) { return kByteClasses[static_cast<std::uint8_t>(text[at])]; };
  NumberReader number;
  number.Start(i);
  i = number.Digits(text, i);
  for (;;) {
    while (i < n && classOf(i) != kDigit) {
      const ByteClass k = classOf(i);
      if (k == kSkipped) {
        ++i;
      } else if (k == kExponent) {
        bool negative;
        i = PastExponentSign(text, i, negative);
        number.Exponent(negative);
      } else {
        break;
      }
    }
    if (i == n || classOf(i) != kDigit) break;
    i = number.Digits(text, i);
  }
  return {number.Value(text, i), i};
}

}  // namespace pelmix::expr
