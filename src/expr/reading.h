// Reading an expression's text: the class of each byte, the exponent's signs, "pi", and the
// numbers, in their common forms in locals and in every other form by the number reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "expr/expr.h"
#include "expr/internals.h"
#include "text/fixed_text.h"

namespace pelmix::expr {

constexpr std::size_t kMaxText = 255;

// A token keeps 20 bytes of its text; the rest of a longer one is dropped.
using TokenText = Text<20>;

inline bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "pi" is written out as this number, in the text, so that "2pi" is the number
// 23.14159265358979.
constexpr std::string_view kPiText = "3.14159265358979";
// Its value as the number reader reads it: its digits divided by the power of ten of its
// decimals, in one rounding.
constexpr Real PiValue() {
  std::uint64_t digits = 0;
  int decimals = -1;  // none before the point
  for (const char c : kPiText) {
    if (c == '.') {
      decimals = 0;
    } else {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      if (decimals >= 0) ++decimals;
    }
  }
  return static_cast<Real>(digits) / kPowersOfTen[decimals];
}
constexpr Real kPiValue = PiValue();

inline bool IsPi(std::string_view text, std::size_t i) {
  return text[i] == 'p' && i + 1 < text.size() && text[i + 1] == 'i';
}

// The exponent's sign at text[i], an "E" or a "D": the bytes it takes ("E" takes any "+" after
// it, and then one "-") and whether it is "-" ("D", or "E" and "-"). Returns where they end.
inline std::size_t PastExponentSign(std::string_view text, std::size_t i, bool& negative) {
  negative = text[i] == 'D';
  if (text[i++] == 'D') return i;
  while (i < text.size() && text[i] == '+') ++i;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  return i;
}

// The text of the number token whose bytes are text[from, to), as the number reader is given
// it (see reading.cpp).
LongText NumberText(std::string_view text, std::size_t from, std::size_t to);

// The number being read: its digits and exponent as far as they are needed for its value on
// the way, and where its bytes began, to read them again in the rare forms.
class NumberReader {
 public:
  void Start(std::size_t from) {
    from_ = from;
    mantissa_ = 0;
    digits_ = 0;
    pointAt_ = -1;
    exponent_ = exponentDigits_ = 0;
    length_ = 0;
    long_ = misplaced_ = hasExponent_ = negativeExponent_ = false;
  }

  // Reads the digits and points of text from i; returns where they end.
  std::size_t Digits(std::string_view text, std::size_t i) {
    // Worked on in locals: the text's bytes could alias the members, which would otherwise go
    // to memory and back on every digit.
    const char* const s = text.data();
    const std::size_t n = text.size();
    const std::size_t from = i;
    if (hasExponent_) {
      int exponent = exponent_, exponentDigits = exponentDigits_;
      for (; i < n; ++i) {
        const unsigned digit = static_cast<unsigned char>(s[i]) - '0';
        if (digit < 10) {
          if (exponent < 100000) exponent = exponent * 10 + static_cast<int>(digit);
          ++exponentDigits;
        } else if (s[i] == '.') {
          misplaced_ = true;  // a point after the exponent
        } else {
          break;
        }
      }
      exponent_ = exponent;
      exponentDigits_ = exponentDigits;
    } else {
      std::uint64_t mantissa = mantissa_;
      int digits = digits_, pointAt = pointAt_;
      bool longNumber = long_, misplaced = misplaced_;
      for (; i < n; ++i) {
        const unsigned digit = static_cast<unsigned char>(s[i]) - '0';
        if (digit < 10) {
          // Up to 19 significant digits fit; a number with more is read from its text.
          longNumber |= mantissa >= kEighteenDigits;
          mantissa = mantissa * 10 + digit;
          ++digits;
        } else if (s[i] == '.') {
          misplaced |= pointAt >= 0;  // a second point
          pointAt = digits;
        } else {
          break;
        }
      }
      mantissa_ = mantissa;
      digits_ = digits;
      pointAt_ = pointAt;
      long_ = longNumber;
      misplaced_ = misplaced;
    }
    length_ += i - from;
    return i;
  }

  // An "E" (exponent sign "+") or "D" (sign "-"): two bytes of the number's text.
  void Exponent(bool negative) {
    length_ += 2;
    if (hasExponent_) misplaced_ = true;  // a second exponent
    hasExponent_ = true;
    negativeExponent_ = negative;
  }

  // The value of the number whose bytes in text end at to: what ParseReal gives its token's
  // text, which the rare forms take it from.
  Real Value(std::string_view text, std::size_t to) const {
    if (!hasExponent_ && !long_ && !misplaced_ && digits_ > 0 && length_ <= TokenText::kCapacity) {
      // Digits with at most one point: scaled in one rounding step, by an exact power of ten
      // (20 bytes leave at most 20 digits after the point).
      if (mantissa_ == 0) return 0;
      const Real m = WholeToReal(mantissa_);
      return pointAt_ < 0 ? m : m / kPowersOfTen[digits_ - pointAt_];
    }
    return RareValue(*this, text, to);
  }

 private:
  static constexpr std::uint64_t kEighteenDigits = 1000000000000000000ULL;  // 10^18
  static constexpr std::uint64_t kSignedLimit = 1ULL << 63;

  // Below 2^63 the conversion is one load of a signed whole number.
  static Real WholeToReal(std::uint64_t m) {
    return m < kSignedLimit ? static_cast<Real>(static_cast<std::int64_t>(m))
                            : static_cast<Real>(m);
  }

  // The other forms: an exponent, a long number, or one that the number reader refuses. Given
  // a copy, so that the reading itself can stay in registers, and kept out of line, so that
  // Value stays small enough to be inlined in the reading loops.
  [[gnu::noinline]] static Real RareValue(NumberReader n, std::string_view text, std::size_t to);
  Real Read(std::string_view text, std::size_t to) const;
  // The mantissa of the first `bytes` digits and points of the number, past the zeros and
  // points that lead it, which do not count.
  void KeptMantissa(std::string_view text, std::size_t bytes, std::uint64_t& mantissa, int& digits,
                    int& pointAt) const;

  std::size_t from_ = 0;
  std::uint64_t mantissa_ = 0;
  int digits_ = 0;
  int pointAt_ = -1;  // the digits before the point, -1 without one
  int exponent_ = 0, exponentDigits_ = 0;
  std::size_t length_ = 0;
  bool long_ = false;       // more than 19 significant digits
  bool misplaced_ = false;  // two points, a point after the exponent, or two exponents
  bool hasExponent_ = false, negativeExponent_ = false;
};

// A number in any form from text[i], by the number reader: it goes on through skipped bytes,
// more digits and its exponent. Out of line: the common forms do not need it.
struct ReadValue {
  Real value;
  std::size_t end;
};
[[gnu::noinline]] ReadValue ReadAnyNumber(std::string_view text, std::size_t i);

// The next byte of text from i, with the exponent's sign made a letter so that it is no
// operator: "E" followed by any "+" is "E", and then a "-" makes it "D".
inline char NextByte(std::string_view text, std::size_t& i) {
  const char c = text[i++];
  if (c != 'E') return c;
  bool negative;
  i = PastExponentSign(text, i - 1, negative);
  return negative ? 'D' : 'E';
}

// What a byte is to the evaluation. The classes that may be skipped come first and those that
// end a number last, so that each is told by one comparison.
enum ByteClass : std::uint8_t {
  kSkipped,   // changes nothing, not even the last byte seen
  kExponent,  // "E" or "D": an exponent's sign inside a number, else skipped
  kDigit,     // a digit or the point
  kSign,      // "+" or "-"
  kLetter,    // a small letter: part of a function's name
  kOther,     // the other operators and the parentheses
};

constexpr std::array<ByteClass, 256> MakeByteClasses() {
  std::array<ByteClass, 256> classes{};
  for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kLetter;
  classes['.'] = kDigit;
  classes['E'] = classes['D'] = kExponent;
  classes['+'] = classes['-'] = kSign;
  for (char c : {'*', '/', '%', '^', '~', '(', ')'}) classes[static_cast<std::uint8_t>(c)] = kOther;
  // The error marker's first byte leaves the plain forms, so that the text that holds it is
  // looked at again before it is evaluated.
  classes[static_cast<std::uint8_t>(kErrorMarker[0])] = kOther;
  return classes;
}
constexpr std::array<ByteClass, 256> kByteClasses = MakeByteClasses();

// Whether a byte of this class after a number ends it; the others may go on with it.
inline bool EndsNumber(ByteClass kind) { return kind >= kSign; }

// The digits of text from i, added to m; returns where they end.
inline std::size_t WholeDigits(std::string_view text, std::size_t i, std::uint64_t& m) {
  for (unsigned d; i < text.size() && (d = static_cast<unsigned char>(text[i]) - '0') < 10; ++i) {
    m = m * 10 + d;
  }
  return i;
}

// The number at text[i] in its common forms, read in locals: up to 18 digits with at most one
// point, then perhaps an exponent of up to four digits, in at most the 20 bytes of a token,
// and ended by a byte that ends numbers (or the text), with a power of ten that is exact.
// Its value is the one NumberReader gives those forms. false, with i as it was, for any other
// form: NumberReader reads it.
[[gnu::always_inline]] inline bool CommonNumber(std::string_view text, std::size_t& i,
                                                Real& value) {
  const std::size_t n = text.size();
  auto ends = [&](std::size_t at) {
    return at == n || EndsNumber(kByteClasses[static_cast<std::uint8_t>(text[at])]);
  };
  std::uint64_t m = 0;
  std::size_t j = WholeDigits(text, i, m);
  std::size_t digits = j - i, decimals = 0;
  const bool point = j < n && text[j] == '.';
  if (point) {
    const std::size_t from = ++j;
    j = WholeDigits(text, j, m);
    decimals = j - from;
    digits += decimals;
  }
  if (digits == 0 || digits > 18) return false;  // below 10^18, m is a signed whole number
  const Real whole = static_cast<Real>(static_cast<std::int64_t>(m));
  if (ends(j)) {
    i = j;
    value = point ? whole / kPowersOfTen[decimals] : whole;
    return true;
  }
  if (text[j] != 'E' && text[j] != 'D') return false;
  bool negative;
  const std::size_t from = PastExponentSign(text, j, negative);
  std::uint64_t e = 0;
  j = WholeDigits(text, from, e);
  const std::size_t exponentDigits = j - from;
  // The exponent takes two bytes of the token's text: "E+" or "E-".
  if (exponentDigits == 0 || exponentDigits > 4 || !ends(j) ||
      digits + point + 2 + exponentDigits > TokenText::kCapacity) {
    return false;
  }
  const int scale =
      (negative ? -static_cast<int>(e) : static_cast<int>(e)) - static_cast<int>(decimals);
  if (scale < -kExactPowersOfTen || scale > kExactPowersOfTen) return false;
  i = j;
  value = scale >= 0 ? whole * kPowersOfTen[scale] : whole / kPowersOfTen[-scale];
  return true;
}

}  // namespace pelmix::expr
