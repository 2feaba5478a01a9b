// The expression evaluator. A text in the plain forms of arithmetic (operands and operators in
// turn, groups closed in order, a function's name right before its "(") is evaluated in one
// pass as it is read: the numbers straight from the text, exponent signs and "pi" on the way,
// each group keeping one step for each precedence level that waits for its right operand. Any
// other text is read into a table of tokens and evaluated there: innermost-first resolution of
// the parentheses in place, then a shift-reduce pass over each flat sequence. That is where the
// rules of the odd forms live (an operator token holding letters or parentheses out of place, a
// group left open, a trailing operator); on the plain forms both give the same results.
//
// Everything belongs to one evaluation, on its stack; an evaluation allocates nothing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "expr/expr.h"
#include "expr/internals.h"

namespace pelmix {

namespace {

constexpr int kMaxTokens = 256;
constexpr int kMaxStack = 100;
constexpr int kMaxParens = 100;
constexpr std::size_t kMaxText = 255;

// A token keeps 20 bytes of its text; the rest of a longer one is dropped.
using TokenText = Text<20>;

bool IsWhole(Real x) { return std::trunc(x) == x; }

constexpr std::array<std::uint8_t, 256> MakePrecedences() {
  std::array<std::uint8_t, 256> p{};
  p['+'] = p['-'] = 10;
  p['*'] = p['/'] = p['%'] = 20;
  p['^'] = p['~'] = 100;
  return p;
}
constexpr std::array<std::uint8_t, 256> kPrecedences = MakePrecedences();

// 0 for what is no operator, the end of a sequence included.
int Precedence(char op) { return kPrecedences[static_cast<std::uint8_t>(op)]; }

bool IsOperatorByte(char c) { return Precedence(c) != 0; }
bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

bool IsPi(std::string_view text, std::size_t i) {
  return text[i] == 'p' && i + 1 < text.size() && text[i + 1] == 'i';
}

// The steps of arithmetic that can fail on their own terms: a division by zero, the remainder,
// powers and roots.
EvalResult ApplyRare(char op, Real a, Real b) {
  switch (op) {
    case '/':
      if (b != 0) return Settle(a / b);
      if (a == 0) return {1, false};
      return {a > 0 ? kOverflowValue : -kOverflowValue, true};
    case '%':
      if (b == 0) return {0, false};
      return Settle(a - std::trunc(a / b) * b);
    case '^':
      return Power(a, b);
    case '~':
      return Root(a, b);
    default:
      return {0, false};
  }
}

// A step's result as Settle gives it. Finite: x - x is 0, and not a number for an infinity.
// Cheaper than a comparison with the largest real, a constant that takes an 80-bit load.
inline EvalResult Checked(Real x) {
  const Real d = x - x;
  if (d == d) return {x, false};
  return Settle(x);
}

// One step of arithmetic; the four common ones here, where the evaluation can keep them inline.
inline EvalResult Apply(char op, Real a, Real b) {
  Real x;
  switch (op) {
    case '+':
      x = a + b;
      break;
    case '-':
      x = a - b;
      break;
    case '*':
      x = a * b;
      break;
    case '/':
      if (b == 0) return ApplyRare(op, a, b);
      x = a / b;
      break;
    default:
      return ApplyRare(op, a, b);
  }
  return Checked(x);
}

// A power or a root. Squares and cubes, the common powers, are taken inline, as the products
// that Power's squaring gives for them: Power's tests for a whole exponent switch the rounding
// mode, which is slow. (Power gives +0 for a base of 0, where the cube of -0 is -0.)
inline EvalResult Raise(char op, Real a, Real b) {
  if (op == '^' && a != 0) {
    if (b == 2) return Checked(a * a);
    if (b == 3) return Checked(a * (a * a));
  }
  return ApplyRare(op, a, b);
}

// Whether the signs written right after an operator's first byte negate the operand that
// follows (2*-3 is -6, 2^-2 is 0.25): an odd number of "-" before the first other byte.
bool NegatesNext(std::string_view text) {
  bool negate = false;
  for (std::size_t j = 1; j < text.size(); ++j) {
    if (text[j] == '-') {
      negate = !negate;
    } else if (text[j] != '+') {
      break;
    }
  }
  return negate;
}

// One entry of an evaluation stack: a value, the operator after it, and whether a sign written
// after that operator negates the operand that follows it. The operator 0 ends the sequence.
struct StackEntry {
  Real value;
  char op;
  bool negateNext;
};

// ---- Reading -----------------------------------------------------------------------------

// The exponent's sign at text[i], an "E" or a "D": the bytes it takes ("E" takes any "+" after
// it, and then one "-") and whether it is "-" ("D", or "E" and "-"). Returns where they end.
std::size_t PastExponentSign(std::string_view text, std::size_t i, bool& negative) {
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
  [[gnu::noinline]] static Real RareValue(NumberReader n, std::string_view text, std::size_t to) {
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

  Real Read(std::string_view text, std::size_t to) const {
    return ParseReal(NumberText(text, from_, to));
  }

  // The mantissa of the first `bytes` digits and points of the number, past the zeros and
  // points that lead it, which do not count.
  void KeptMantissa(std::string_view text, std::size_t bytes, std::uint64_t& mantissa, int& digits,
                    int& pointAt) const {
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

// The next byte of text from i, with the exponent's sign made a letter so that it is no
// operator: "E" followed by any "+" is "E", and then a "-" makes it "D".
char NextByte(std::string_view text, std::size_t& i) {
  const char c = text[i++];
  if (c != 'E') return c;
  bool negative;
  i = PastExponentSign(text, i - 1, negative);
  return negative ? 'D' : 'E';
}

// ---- The plain forms, as they are read ----------------------------------------------------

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
bool EndsNumber(ByteClass kind) { return kind >= kSign; }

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

// The steps of one group of the plain evaluation that wait for their right operand: at most one
// for each precedence level, as each binds tighter than the one below it. A "-" adds the term
// after it negated, so that the sum needs no operator: exact, since a group's sum is never -0
// (it starts at +0, and only -0 + -0 gives -0), a sum that is not -0 is the same whichever
// zero it takes, and a term is negated with its first factor (products, quotients and
// remainders follow its sign). Where the sign does not follow (a power of the first factor,
// 0/0), the rare steps mend it. The groups put aside are written before they are read.
struct PendingSteps {
  Real sum;  // while an inner group is open
  Real product;
  Real power;
  char productOp;  // 0 for none
  char powerOp;
  bool negate;        // whether the operand being read is negated: its signs, a "-"
  bool subtract;      // the term follows a "-": its first factor is negated
  bool powerNegated;  // the power's base is that factor, its negation taken back
  int function;       // of the group, applied as it closes
};
// A group as it opens: nothing waiting.
constexpr PendingSteps kNewGroup = {0, 0, 0, 0, 0, false, false, false, kNoFunction};

// The product steps that fail or divide by 0. 0/0 is 1 whatever the signs; in a subtracted
// term, whose sign its first factor carries, it is -1.
[[gnu::noinline]] EvalResult ProductRare(PendingSteps g, Real b) {
  if (g.productOp == '/' && b == 0 && g.product == 0) return {g.subtract ? -1.0L : 1.0L, false};
  return ApplyRare(g.productOp, g.product, b);
}

// Evaluates text as it is read: each operand ends the steps of its group that bind at least as
// tightly as the operator after it, and that operator waits for the next. false as soon as
// the text leaves the plain forms: operand and operator in turn, each operator one byte with
// signs after it, a "(" after an operator, at the start or after another "(", with the name of
// its function right before it, a ")" after an operand, nothing left open at the end.
// The table's limit of 256 tokens is out of reach here, the text being cut at 255 bytes: each
// token begins at a byte of its own (the zero of a sign that opens an operand at the "(" before
// it, which begins no operator token, as no operand comes right before a "("), but for one at
// the start of the text.
bool EvaluatePlain(std::string_view text, EvalResult& result) {
  constexpr int kMaxDepth = 24;
  constexpr std::size_t kMaxName = 8;
  // The steps of each open group, the innermost at g, whose sum is kept out of memory (an
  // extended real goes to memory and back slowly).
  PendingSteps groups[kMaxDepth + 1];
  PendingSteps* g = groups;
  *g = kNewGroup;
  Real sum = 0;
  // The last value read, whose operator is still to come.
  Real last = 0;
  bool error = false;

  // Ends the factor that the operand just read belongs to: the power waiting for it, then the
  // product waiting for that (before an operator of the product level or below).
  auto endFactor = [&] {
    if (g->powerOp != 0) {
      const EvalResult r = Raise(g->powerOp, g->power, last);
      error |= r.error;
      last = g->powerNegated ? -r.value : r.value;
      g->powerOp = 0;
      g->powerNegated = false;
    }
    if (g->productOp != 0) {
      const EvalResult r = g->productOp == '*'                ? Checked(g->product * last)
                           : g->productOp == '/' && last != 0 ? Checked(g->product / last)
                                                              : ProductRare(*g, last);
      error |= r.error;
      last = r.value;
      g->productOp = 0;
    }
  };
  // Ends the term, once its factor has ended: the sum takes it.
  auto addTerm = [&] {
    const EvalResult r = Checked(sum + last);
    error |= r.error;
    sum = r.value;
  };

  // The bytes of the text with each "pi" written out.
  std::size_t written = text.size();
  // The bytes of the operator token being read. It keeps only 20: the table decides what that
  // makes of a longer one.
  std::size_t operatorBytes = 0;
  NumberReader number;
  const char* const s = text.data();
  const std::size_t n = text.size();
  auto classOf = [s](std::size_t at) { return kByteClasses[static_cast<std::uint8_t>(s[at])]; };
  // Past what changes nothing between tokens: blanks and the other skipped bytes, and "E" and
  // "D" outside a number, an "E" with the signs that make it the exponent's sign.
  std::size_t i = 0;
  auto skip = [&] {
    while (i < n) {
      const ByteClass kind = classOf(i);
      // Mostly there is nothing to skip.
      if (kind > kExponent) [[likely]] {
        break;
      }
      if (kind == kSkipped) {
        ++i;
      } else {
        bool negative;
        i = PastExponentSign(text, i, negative);
      }
    }
  };

  // The number that starts at i: it goes on through skipped bytes, more digits and its
  // exponent. Leaves i where it ends. Its common forms take no reader's state. Always inlined: the
  // evaluation is past the size up to which the compiler inlines it on its own, and out of line it
  // would keep i and the number in memory.
  auto readNumber = [&]() __attribute__((always_inline)) {
    if (Real value; CommonNumber(text, i, value)) return value;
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
    return number.Value(text, i);
  };

  // An operator token of 20 bytes leaves the plain forms.
  auto tooLong = [&] { return operatorBytes >= TokenText::kCapacity; };

  bool opened = true;  // at the start or right after "(": a sign there opens an operand
  skip();
  for (;;) {
    // An operand: a number, a sign that opens one, or a group with the name of its function.
    // What is skipped before it is skipped by the step that leads here.
    if (i == n) return false;  // a trailing operator, an open "("
    const ByteClass kind = classOf(i);
    bool group = false;
    char name[kMaxName];
    std::size_t nameLength = 0;
    switch (kind) {
      case kDigit: {
        operatorBytes = 0;
        const Real value = readNumber();
        last = g->negate ? -value : value;
        break;
      }
      case kSign:
        if (!opened) return false;
        // A sign that opens an operand is the number 0 and this operator, read next.
        operatorBytes = 0;
        last = 0;
        break;
      case kLetter:
        if (IsPi(text, i)) {
          // "pi" written out would be a number of its own here, ended by what follows it.
          if (i + 2 < n && !EndsNumber(classOf(i + 2))) return false;
          operatorBytes = 0;
          written += kPiText.size() - 2;
          i += 2;
          last = g->negate ? -kPiValue : kPiValue;
          break;
        }
        for (; i < n && classOf(i) == kLetter; skip()) {
          if (nameLength == kMaxName || IsPi(text, i)) return false;
          ++operatorBytes;
          name[nameLength++] = s[i++];
        }
        if (i == n || s[i] != '(') return false;  // sin-, sin2
        group = true;
        break;
      default: {
        if (s[i] != '(') return false;  // *3
        // A lone number in parentheses, as a row's value is substituted: its value is taken
        // as the group would give it, without opening one.
        group = true;
        std::size_t j = i + 1;
        while (j < n && classOf(j) == kSkipped) ++j;
        if (j < n && classOf(j) == kDigit) {
          const std::size_t open = i;
          i = j;
          const Real value = readNumber();
          if (i < n && s[i] == ')') {
            ++i;
            ++operatorBytes;  // the "("
            if (tooLong()) return false;
            operatorBytes = 1;  // the ")" opens the next operator token
            // The group's sum, 0 + value, is the value itself: a number read is finite and
            // never below +0.
            last = g->negate ? -value : value;
            opened = true;
            group = false;
          } else {
            i = open;
          }
        }
      }
    }
    if (group) {
      if (g == groups + kMaxDepth) return false;
      ++i;
      ++operatorBytes;
      g->sum = sum;
      *++g = kNewGroup;
      sum = 0;
      if (nameLength > 0) g->function = FunctionIndex(std::string_view(name, nameLength));
      opened = true;
      if (tooLong()) return false;
      skip();
      continue;  // the group's first operand
    }

    // Then the operator after the operand; each ")" before it closes a group, whose value is
    // the operand.
    char c;
    for (;;) {
      skip();
      if (i == n) {
        if (g != groups || written > kMaxText) return false;  // the written-out text is cut
        endFactor();
        addTerm();
        result = {sum, error};
        return true;
      }
      c = s[i++];
      ++operatorBytes;
      if (c != ')') break;
      if (g == groups) return false;
      endFactor();
      addTerm();
      last = sum;
      if (g->function != kNoFunction) {
        const EvalResult r = ApplyFunction(g->function, last);
        error |= r.error;
        last = r.value;
      }
      --g;
      sum = g->sum;
      if (g->negate) last = -last;
      if (tooLong()) return false;
    }
    switch (c) {
      case '+':
      case '-':
        endFactor();
        addTerm();
        g->subtract = c == '-';
        break;
      case '*':
      case '/':
      case '%':
        endFactor();
        g->product = last;
        g->productOp = c;
        break;
      case '^':
      case '~':
        if (g->powerOp != 0) {
          // A power of a power: the first one is its base (its negation stays taken back).
          const EvalResult r = Raise(g->powerOp, g->power, last);
          error |= r.error;
          last = r.value;
        } else if (g->productOp == 0 && g->subtract) {
          last = -last;  // the term's first factor: the power takes its sign back
          g->powerNegated = true;
        }
        g->power = last;
        g->powerOp = c;
        break;
      default:
        return false;  // 2(3), (2)3, 2x
    }
    g->negate = c == '-';
    // The signs after the operator.
    for (skip(); i < n && classOf(i) == kSign; skip()) {
      if (s[i++] == '-') g->negate = !g->negate;
      ++operatorBytes;
    }
    opened = false;
    if (tooLong()) return false;
  }
}

// ---- Any text, from a table of its tokens -------------------------------------------------

struct ExprToken {
  bool isNumber;
  Real value;      // 0 for an operator token
  TokenText text;  // an operator token's bytes
};

// Token texts are short: a plain scan beats a call to the library's search.
bool Holds(const TokenText& text, char c) {
  const char* end = text.data() + text.size();
  return std::find(text.data(), end, c) != end;
}

void EraseAt(TokenText& text, std::size_t index) {
  char* bytes = text.data();
  std::memmove(bytes + index, bytes + index + 1, text.size() - index - 1);
  text.SetSize(text.size() - 1);
}

// One evaluation with its tables. An error, once met, stays; the arithmetic goes on with the
// substitute value.
class TableEvaluation {
 public:
  EvalResult Run(std::string_view text);

 private:
  // The value of a step that may fail; notes its error.
  Real Take(EvalResult r) {
    error_ = error_ || r.error;
    return r.value;
  }
  bool Tokenize(std::string_view text);
  void SetOperator(StackEntry& entry, const ExprToken& token);
  Real EvaluateFlat(int first, int stop);
  int CloseGroup(int i);
  Real Resolve();
  bool ParenthesesBalance() const;

  // Positions 1 to kMaxTokens.
  ExprToken tokens_[kMaxTokens + 1];
  int tokenCount_ = 0;
  // The token after each one in the sequence, 0 after the last. Closing a group drops the
  // tokens inside it by linking past them, which leaves the same sequence as moving the rest
  // down without copying it.
  int nextToken_[kMaxTokens + 1];
  StackEntry stack_[kMaxStack];
  int parens_[kMaxParens];
  int parenCount_ = 0;
  // Input the design cannot evaluate (unbalanced parentheses, tokens that do not alternate
  // between number and operator, a full table): the evaluation fails with 0.
  bool malformed_ = false;
  bool error_ = false;
};

// Reads text into the table: numbers, whose values are read on the way, and operator tokens.
// A "+" or "-" at the start or right after "(" is a sign: the number 0 and the operator; an
// empty group "()" holds the number 0 as well, an operand like any other. Digits
// and points make numbers; "E" and "D" inside a number are its exponent signs; the operator
// bytes and the small letters make operator tokens; every other byte is skipped and changes
// nothing. Past 256 tokens the text cannot be evaluated: false.
bool TableEvaluation::Tokenize(std::string_view text) {
  enum class State { kStart, kNumber, kOperator };
  State state = State::kStart;
  char lastKept = 0;  // the last byte that was not skipped
  NumberReader number;
  // Ends the token being read at byte `at`.
  auto finish = [&](std::size_t at) {
    if (state == State::kNumber) tokens_[tokenCount_].value = number.Value(text, at);
  };
  auto push = [&](bool isNumber, char c) {
    if (tokenCount_ == kMaxTokens) return false;
    ExprToken& t = tokens_[++tokenCount_];
    t.isNumber = isNumber;
    t.value = 0;
    t.text.clear();
    if (!isNumber) t.text += c;
    return true;
  };
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const std::size_t at = i;
    const char c = NextByte(text, i);
    if (c == '+' || c == '-' || IsOperatorByte(c) || c == '(' || c == ')' || IsLetter(c)) {
      const bool sign = c == '+' || c == '-';
      const bool opened = state == State::kOperator && lastKept == '(';
      // A sign that opens an operand, and an empty group, hold the number 0.
      if ((sign && (state == State::kStart || opened)) || (c == ')' && opened)) {
        if (!push(true, '0') || !push(false, c)) return false;
        state = State::kOperator;
      } else if (state == State::kOperator) {
        tokens_[tokenCount_].text += c;
      } else {
        finish(at);
        if (!push(false, c)) return false;
        state = State::kOperator;
      }
    } else if (IsDigit(c) || c == '.') {
      if (state != State::kNumber) {
        if (!push(true, c)) return false;
        number.Start(at);
        state = State::kNumber;
      }
      i = number.Digits(text, at);
    } else if ((c == 'E' || c == 'D') && state == State::kNumber) {
      number.Exponent(c == 'D');
    } else {
      continue;  // skipped: changes nothing, not even the last byte seen
    }
    lastKept = c;
  }
  finish(n);
  return true;
}

// Sets the entry's operator from a token: the first byte of its text and whether the signs
// after it negate the next operand.
void TableEvaluation::SetOperator(StackEntry& entry, const ExprToken& token) {
  entry.op = 0;
  entry.negateNext = false;
  if (!token.isNumber && token.text.empty()) return;
  if (token.isNumber || !IsOperatorByte(static_cast<char>(token.text[0]))) {
    malformed_ = true;  // a letter, a parenthesis, or a number where an operator stands
    return;
  }
  entry.op = static_cast<char>(token.text[0]);
  entry.negateNext = NegatesNext(token.text.view());
}

// Evaluates the tokens from first up to, not including, stop (0 for the end of the sequence).
Real TableEvaluation::EvaluateFlat(int first, int stop) {
  int top = 0;
  stack_[0] = {0, '+', false};
  int next = first;  // the next token not yet read
  while (stack_[0].op != 0) {
    if (top == 0 || Precedence(stack_[top].op) > Precedence(stack_[top - 1].op)) {
      if (top + 1 == kMaxStack) {
        malformed_ = true;  // cannot happen with three precedence levels; stay inside the table
        stack_[top].op = 0;
      } else if (next != stop) {
        Real value = tokens_[next].value;
        next = nextToken_[next];
        if (stack_[top].negateNext) value = -value;
        ++top;
        stack_[top] = {value, 0, false};
        if (next != stop) {
          SetOperator(stack_[top], tokens_[next]);
          next = nextToken_[next];
          // An empty operator before the end hides the tokens after it: two numbers in a row.
          if (stack_[top].op == 0 && next != stop) malformed_ = true;
        }
      } else {
        stack_[top].op = 0;
      }
    } else {
      StackEntry& below = stack_[top - 1];
      below.value = Take(Apply(below.op, below.value, stack_[top].value));
      below.op = stack_[top].op;
      below.negateNext = stack_[top].negateNext;
      --top;
    }
  }
  return stack_[0].value;
}

// Closes the group whose opening token is on top of the parenthesis stack at the closing
// token i; returns the token where the scan goes on.
int TableEvaluation::CloseGroup(int i) {
  const int p = parens_[parenCount_ - 1];
  const int inner = nextToken_[p];
  if (inner == i) {  // number and operator tokens alternate, so this never happens
    malformed_ = true;
    return i;
  }
  tokens_[inner].value = EvaluateFlat(inner, i);

  TokenText& opening = tokens_[p].text;
  EraseAt(opening, opening.view().rfind('('));
  EraseAt(tokens_[i].text, tokens_[i].text.view().find(')'));

  std::size_t run = opening.size();
  while (run > 0 && IsLetter(static_cast<char>(opening[run - 1]))) --run;
  if (run < opening.size()) {
    tokens_[inner].value = Take(ApplyFunction(opening.view().substr(run), tokens_[inner].value));
    opening.SetSize(run);
  }

  // What is left of the closing token follows the group's value.
  if (opening.empty()) {
    tokens_[p] = tokens_[inner];
    nextToken_[p] = i;
  } else {
    nextToken_[inner] = i;
  }
  --parenCount_;
  return p;
}

Real TableEvaluation::Resolve() {
  const int first = tokenCount_ > 0 ? 1 : 0;
  for (int i = 1; i <= tokenCount_; ++i) nextToken_[i] = i < tokenCount_ ? i + 1 : 0;
  int i = first;
  while (i != 0 && !malformed_) {
    const ExprToken& t = tokens_[i];
    if (t.isNumber) {
      i = nextToken_[i];
    } else if (Holds(t.text, '(')) {
      if (parenCount_ == kMaxParens) {
        malformed_ = true;
        break;
      }
      parens_[parenCount_++] = i;
      i = nextToken_[i];
    } else if (Holds(t.text, ')')) {
      if (parenCount_ == 0) {
        malformed_ = true;  // a ")" with no open group
        break;
      }
      i = CloseGroup(i);
    } else {
      i = nextToken_[i];
    }
  }
  // A group still open at the end holds a ")" that came before its "(" in a token of its own,
  // as in (ia) or +)(: the counts agree, the order does not.
  if (malformed_ || parenCount_ != 0) {
    malformed_ = true;
    return 0;
  }
  return EvaluateFlat(first, 0);
}

// Unequal counts of "(" and ")" leave a group open or a ")" without a group.
bool TableEvaluation::ParenthesesBalance() const {
  int balance = 0;
  for (int i = 1; i <= tokenCount_; ++i) {
    if (tokens_[i].isNumber) continue;
    for (char c : tokens_[i].text.view()) {
      if (c == '(') ++balance;
      if (c == ')') --balance;
    }
  }
  return balance == 0;
}

EvalResult TableEvaluation::Run(std::string_view text) {
  if (!Tokenize(text) || !ParenthesesBalance()) return {0, true};
  const Real result = Resolve();
  if (malformed_) return {0, true};
  return {result, error_};
}

}  // namespace

EvalResult Settle(Real x) {
  if (std::isfinite(x)) return {x, false};
  if (std::isnan(x)) return {0, true};
  return {x > 0 ? kOverflowValue : -kOverflowValue, true};
}

namespace {

// The steps of a whole exponent's count: halving, and whether a step multiplies. A count
// below 2^63 takes them as a whole number: the same steps, without the division and rounding
// of an extended real.
std::uint64_t Half(std::uint64_t m) { return m / 2; }
bool IsOdd(std::uint64_t m) { return m % 2 != 0; }
Real Half(Real m) { return std::trunc(m / 2); }
bool IsOdd(Real m) { return Half(m) * 2 != m; }

// a^m for a whole m >= 0, by squaring.
template <class Count>
Real WholePower(Real a, Count m) {
  Real r = 1;
  while (m > 0) {
    // Once a is 0, 1 or infinite, squaring no longer changes it and the remaining odd steps
    // (at least one: m > 0) multiply r by it once more.
    if (a == 0 || a == 1 || std::isinf(a)) {
      r *= a;
      break;
    }
    if (IsOdd(m)) r *= a;
    m = Half(m);
    a *= a;
  }
  return r;
}

}  // namespace

EvalResult Power(Real a, Real b) {
  if (a == 0) return {0, false};
  if (b == 0) return {1, false};
  if (IsWhole(b)) {
    const Real m = std::fabs(b);
    constexpr Real kWholeCounts = 9223372036854775808.0L;  // 2^63
    const Real r =
        m < kWholeCounts ? WholePower(a, static_cast<std::uint64_t>(m)) : WholePower(a, m);
    return Settle(b < 0 ? 1 / r : r);
  }
  if (a > 0) return Settle(std::exp(b * std::log(a)));
  return {0, true};
}

EvalResult Root(Real a, Real b) {
  if (b == 0) return {0, true};
  if (IsWhole(b) && a < 0) {
    if (std::fmod(b, 2) != 0) {
      const EvalResult r = Power(-a, 1 / b);
      return {-r.value, r.error};
    }
    return {0, true};
  }
  return Power(a, 1 / b);
}

EvalResult EvaluateExpression(std::string_view text) {
  // A text that holds the error marker fails. The plain evaluation leaves the plain forms at
  // the marker, so only a text whose end it does not read is searched first.
  const std::string_view whole = text;
  if (text.size() > kMaxText && Contains(text, kErrorMarker)) return {0, true};
  text = text.substr(0, kMaxText);
  // The plain evaluation reads a "pi" that is a number of its own as it is read; any other
  // text that holds one is evaluated with each "pi" written out. What the longer text holds
  // past 255 bytes is cut.
  EvalResult result;
  if (EvaluatePlain(text, result)) return result;
  char written[kMaxText + 1];
  LongText cut;
  if (const char* p = static_cast<const char*>(std::memchr(text.data(), 'p', text.size()))) {
    const char* from = text.data();
    const char* const end = from + text.size();
    std::size_t n = 0;
    auto append = [&](const char* bytes, std::size_t count) {
      const std::size_t room = std::min(count, kMaxText + 1 - n);
      std::memcpy(written + n, bytes, room);
      n += room;
    };
    for (; p != nullptr && n <= kMaxText; p = static_cast<const char*>(std::memchr(
                                              from, 'p', static_cast<std::size_t>(end - from)))) {
      const bool pi = p + 1 < end && p[1] == 'i';
      append(from, static_cast<std::size_t>(p - from) + (pi ? 0 : 1));
      if (pi) append(kPiText.data(), kPiText.size());
      from = p + (pi ? 2 : 1);
    }
    append(from, static_cast<std::size_t>(end - from));
    if (n <= kMaxText) {
      text = std::string_view(written, n);
    } else {
      // The cut falls after a replacement: the replacement's own rules decide what is kept.
      if (Contains(text, kErrorMarker)) return {0, true};
      cut = text;
      ReplaceAllIn(cut, "pi", kPiText);
      text = cut.view();
    }
    if (EvaluatePlain(text, result)) return result;
  }
  if (Contains(whole, kErrorMarker)) return {0, true};
  TableEvaluation table;
  return table.Run(text);
}

}  // namespace pelmix
