// The expression evaluator. A text in the plain forms of arithmetic (operands and operators in
// turn, groups closed in order, a function's name right before its "(") is evaluated in one
// pass as it is read: the numbers straight from the text, exponent signs and "pi" on the way,
// each group keeping one step for each precedence level that waits for its right operand. Any
// other text is read into a table of tokens and evaluated there (table.cpp): innermost-first
// resolution of the parentheses in place, then a shift-reduce pass over each flat sequence. That
// is where the rules of the odd forms live (an operator token holding letters or parentheses out
// of place, a group left open, a trailing operator); on the plain forms both give the same results.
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
#include "expr/reading.h"
#include "expr/steps.h"
#include "expr/table.h"

namespace pelmix {

namespace {

using namespace expr;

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

}  // namespace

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
  return EvaluateByTable(text);
}

}  // namespace pelmix
