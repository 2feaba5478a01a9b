// The expression evaluator: one pass over the text, evaluating as it reads (pass.h). Each
// operand and each run of operators between two operands comes in turn. The runs are read here
// in their common form, each byte as it comes: every ")" closes a group at once, the operator is
// one byte with signs after it, and every "(" has the name of its function right before it; the
// numbers are read straight from the text, "pi" and the exponent's signs on the way. A text
// with a run in any other form (letters or parentheses out of place, an operator after another,
// more than 20 bytes, an empty group) is read again from its start with every run read whole
// (runs.cpp), by the same steps.
//
// Everything belongs to one evaluation, on its stack; an evaluation allocates nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "expr/expr.h"
#include "expr/internals.h"
#include "expr/pass.h"
#include "expr/reading.h"
#include "expr/runs.h"
#include "expr/steps.h"

namespace pelmix {

namespace expr {

EvalResult ProductRare(PendingSteps g, Real b) {
  // 0/0 is 1 whatever the signs; in a subtracted term, whose sign its first factor carries, -1.
  if (g.productOp == '/' && b == 0 && g.product == 0) return {g.subtract ? -1.0L : 1.0L, false};
  return ApplyRare(g.productOp, g.product, b);
}

}  // namespace expr

namespace {

using namespace expr;

// A run read in its common form keeps its 20 bytes: a longer one is read whole.
PELMIX_STEP bool TooLong(const Pass& p) {
  return p.runBytes >= static_cast<std::size_t>(kMaxRunBytes);
}

// The "(" at p.i, with the name of its function before it at name: the group opens, once the
// operator before it has taken its operand.
PELMIX_STEP Outcome OpenCommon(Pass& p, const char* name, std::size_t length) {
  if (p.g == p.deepest) return Outcome::kReadWhole;
  ++p.i;
  ++p.runBytes;
  Open(p);
  if (length > 0) p.g->function = FunctionIndex(std::string_view(name, length));
  if (TooLong(p)) return Outcome::kReadWhole;
  Skip(p);
  return Outcome::kGoOn;
}

// A lone number in parentheses at p.i, as a row's value is substituted: its value is taken as
// the group would give it, without opening one, and its ")" begins the next run. false, with
// p.i as it was, for any other text.
PELMIX_STEP bool LoneNumber(Pass& p) {
  // Its "(" ends the run before it, which is kept whole: that run has at most 19 bytes.
  const std::size_t n = p.text.size();
  std::size_t j = p.i + 1;
  while (j < n && ClassAt(p, j) == kSkipped) ++j;
  if (j == n || ClassAt(p, j) != kDigit) return false;
  const std::size_t open = p.i;
  p.i = j;
  const Real value = ReadNumber(p);
  if (p.i == n || p.text[p.i] != ')') {
    p.i = open;
    return false;
  }
  // The group's sum, 0 + value, is the value itself: a number read is finite and never below
  // +0.
  p.last = p.g->negate ? -value : value;
  ++p.i;
  p.runBytes = 1;
  return true;
}

// The operand at p.i in its common forms: a number, "pi" as a number of its own, the 0 of a
// sign that opens an operand, or a lone number in parentheses; before it, the groups that open
// there, the end of the run before it.
PELMIX_STEP Outcome CommonOperand(Pass& p) {
  constexpr std::size_t kMaxName = 8;
  const std::size_t n = p.text.size();
  for (;;) {
    if (p.i == n) return Outcome::kReadWhole;  // a trailing operator, an open "("
    char name[kMaxName];
    std::size_t length = 0;
    switch (ClassAt(p, p.i)) {
      case kDigit: {
        p.runBytes = 0;
        const Real value = ReadNumber(p);
        p.last = p.g->negate ? -value : value;
        return Outcome::kGoOn;
      }
      case kSign:
        if (!p.opened) return Outcome::kReadWhole;
        // A sign that opens an operand is the number 0 and this operator, read next.
        p.runBytes = 0;
        p.last = 0;
        return Outcome::kGoOn;
      case kLetter:
        if (IsPi(p.text, p.i)) {
          p.runBytes = 0;
          return ReadPi(p) ? Outcome::kGoOn : Outcome::kReadWhole;
        }
        for (; p.i < n && ClassAt(p, p.i) == kLetter; Skip(p)) {
          if (length == kMaxName || IsPi(p.text, p.i)) return Outcome::kReadWhole;
          ++p.runBytes;
          name[length++] = p.text[p.i++];
        }
        if (p.i == n || p.text[p.i] != '(') return Outcome::kReadWhole;  // sin-, sin2
        break;
      default:
        if (p.text[p.i] != '(') return Outcome::kReadWhole;  // *3, ()
        if (LoneNumber(p)) return Outcome::kGoOn;
    }
    if (const Outcome o = OpenCommon(p, name, length); o != Outcome::kGoOn) return o;
  }
}

// The run after an operand in its common form: each ")" closes a group at once, then comes the
// operator with the signs after it, or the end.
PELMIX_STEP Outcome CommonRun(Pass& p, EvalResult& result) {
  const std::size_t n = p.text.size();
  char c;
  for (;;) {
    Skip(p);
    if (p.i == n) {
      if (p.g != p.groups || p.written > kMaxText) return Outcome::kReadWhole;
      return Finish(p, result);
    }
    c = p.text[p.i++];
    ++p.runBytes;
    if (c != ')') break;
    if (p.g == p.groups) return Outcome::kReadWhole;
    Close(p);
    if (TooLong(p)) return Outcome::kReadWhole;
  }
  if (!IsOperatorByte(c)) return Outcome::kReadWhole;  // 2(3), (2)3, 2x
  TakeOperator(p, c);
  p.g->negate = c == '-';
  // The signs after the operator.
  for (Skip(p); p.i < n && ClassAt(p, p.i) == kSign; Skip(p)) {
    if (p.text[p.i++] == '-') p.g->negate = !p.g->negate;
    ++p.runBytes;
  }
  p.opened = false;
  return TooLong(p) ? Outcome::kReadWhole : Outcome::kGoOn;
}

// The operand at p.i after a run read whole, which ends at a number, "pi", the 0 of a sign or
// ")" right after "(", or the end.
PELMIX_STEP Outcome WholeOperand(Pass& p, EvalResult& result) {
  if (p.i == p.text.size()) return Finish(p, result);
  if (ClassAt(p, p.i) == kDigit) {
    const Real value = ReadNumber(p);
    p.last = p.g->negate ? -value : value;
  } else if (IsPi(p.text, p.i)) {
    if (!ReadPi(p)) return Outcome::kRewrite;
  } else {
    p.last = p.g->negate ? -0.0L : 0.0L;
  }
  return Outcome::kGoOn;
}

// Evaluates text in one pass, with every run read whole or in its common form.
template <bool kWhole>
Outcome Evaluate(std::string_view text, EvalResult& result) {
  PendingSteps groups[(kWhole ? kMaxGroups : kMaxCommonGroups) + 1];
  groups[0] = kNewGroup;
  // Set field by field: a value-initialized copy would be cleared in memory first.
  Pass p;
  p.text = text;
  p.i = 0;
  p.written = text.size();
  p.runBytes = 0;
  p.groups = p.g = groups;
  p.deepest = groups + (kWhole ? kMaxGroups : kMaxCommonGroups);
  p.sum = p.last = 0;
  p.error = false;
  p.opened = true;
  Skip(p);
  if constexpr (kWhole) {
    // The text's first run, before any operand, unless a number, a sign, "pi" or the end comes
    // first.
    const ByteClass kind = p.i < text.size() ? ClassAt(p, p.i) : kDigit;
    if (kind != kDigit && kind != kSign && !IsPi(text, p.i)) {
      if (const Outcome o = TakeWholeRun(p, true, result); o != Outcome::kGoOn) return o;
    }
  }
  for (;;) {
    Outcome o = kWhole ? WholeOperand(p, result) : CommonOperand(p);
    if (o != Outcome::kGoOn) return o;
    o = kWhole ? TakeWholeRun(p, false, result) : CommonRun(p, result);
    if (o != Outcome::kGoOn) return o;
  }
}

// Evaluates text with its runs read in their common form, or, where one is not (or
// kCommon is false), whole.
template <bool kCommon>
Outcome EvaluateText(std::string_view text, EvalResult& result) {
  const Outcome o = kCommon ? Evaluate<false>(text, result) : Outcome::kReadWhole;
  return o == Outcome::kReadWhole ? Evaluate<true>(text, result) : o;
}

template <bool kCommon>
EvalResult EvaluateAny(std::string_view text) {
  // A text that holds the error marker fails. The pass stops at any byte of the marker, so only
  // a text whose end it does not read is searched first.
  const std::string_view whole = text;
  if (text.size() > kMaxText && Contains(text, kErrorMarker)) return {0, true};
  text = text.substr(0, kMaxText);
  EvalResult result;
  if (EvaluateText<kCommon>(text, result) == Outcome::kDone) return result;
  if (Contains(whole, kErrorMarker)) return {0, true};
  // A "pi" that is not a number of its own, or that takes the text past 255 bytes once written
  // out: the text is evaluated with each "pi" written out, and what it then holds past 255
  // bytes is cut. A byte of the marker that is not the marker is skipped: it becomes a blank.
  char written[kMaxText + 1];
  std::size_t n = 0;
  auto append = [&](const char* bytes, std::size_t count) {
    const std::size_t room = std::min(count, kMaxText + 1 - n);
    std::memcpy(written + n, bytes, room);
    n += room;
  };
  const char* from = text.data();
  const char* const end = from + text.size();
  for (const char* p; n <= kMaxText && (p = static_cast<const char*>(std::memchr(
                                            from, 'p', static_cast<std::size_t>(end - from))));) {
    const bool pi = p + 1 < end && p[1] == 'i';
    append(from, static_cast<std::size_t>(p - from) + (pi ? 0 : 1));
    if (pi) append(kPiText.data(), kPiText.size());
    from = p + (pi ? 2 : 1);
  }
  append(from, static_cast<std::size_t>(end - from));
  LongText cut;
  char* bytes = written;
  if (n <= kMaxText) {
    text = std::string_view(written, n);
  } else {
    // The cut falls after a replacement: the replacement's own rules decide what is kept.
    cut = text;
    ReplaceAllIn(cut, "pi", kPiText);
    bytes = cut.data();
    text = cut.view();
  }
  std::replace(bytes, bytes + text.size(), kErrorMarker[0], ' ');
  EvaluateText<kCommon>(text, result);  // nothing is left to write out
  return result;
}

}  // namespace

EvalResult EvaluateExpression(std::string_view text) { return EvaluateAny<true>(text); }

namespace expr {

EvalResult EvaluateReadingWhole(std::string_view text) { return EvaluateAny<false>(text); }

}  // namespace expr

}  // namespace pelmix
