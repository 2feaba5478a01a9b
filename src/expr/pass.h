// The state of the evaluation pass and the steps it takes on it, shared by the reading of the
// runs of operators in their common form (evaluator.cpp) and read whole (runs.cpp). Each step
// is always inlined, so that the state stays in registers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "expr/expr.h"
#include "expr/internals.h"
#include "expr/reading.h"
#include "expr/steps.h"

namespace pelmix::expr {

#define PELMIX_STEP [[gnu::always_inline]] inline

// The steps of one group that wait for their right operand: at most one for each precedence
// level, as each binds tighter than the one below it. A "-" adds the term after it negated, so
// that the sum needs no operator: exact, since a group's sum is never -0 (it starts at +0, and
// only -0 + -0 gives -0), a sum that is not -0 is the same whichever zero it takes, and a term
// is negated with its first factor (products, quotients and remainders follow its sign). Where
// the sign does not follow (a power of the first factor, 0/0), the rare steps mend it. The
// groups put aside are written before they are read.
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

// A text of 255 bytes holds at most 127 groups with its parentheses balanced: with one more
// open at once it fails anyway. Read in their common form, the runs open at most 24, which
// covers what a sheet writes: a deeper text is read again with its runs read whole.
inline constexpr int kMaxGroups = 128;
inline constexpr int kMaxCommonGroups = 24;

// How the pass or a step of it ends: it goes on, the result is known, the text must first be
// written out ("pi" that is not a number of its own, a written-out text past 255 bytes, a byte
// of the error marker), or a run of operators that the common form does not read was met, and
// the text is to be read again with every run read whole.
enum class Outcome { kGoOn, kDone, kRewrite, kReadWhole };

// One evaluation as it goes. The operands and the runs of operators between them come in turn:
// each operator, once read, ends the steps of its group that bind at least as tightly as it
// does, and then waits for its right operand.
struct Pass {
  std::string_view text;
  std::size_t i;          // where the reading is
  std::size_t written;    // the text's bytes with each "pi" written out
  std::size_t runBytes;   // the bytes of the run being read in its common form
  PendingSteps* groups;   // the outermost group's steps, then each open group's
  PendingSteps* g;        // the innermost open group's
  PendingSteps* deepest;  // the innermost there is room for
  Real sum;               // the innermost group's sum, kept out of memory
  Real last;              // the operand read last
  bool error;
  bool opened;  // at the start or right after "(": a sign there, or ")", opens the operand 0
};

PELMIX_STEP ByteClass ClassAt(const Pass& p, std::size_t at) {
  return kByteClasses[static_cast<std::uint8_t>(p.text[at])];
}

// Past what changes nothing between tokens: blanks and the other skipped bytes, and "E" and
// "D" outside a number, an "E" with the signs that make it the exponent's sign.
PELMIX_STEP void Skip(Pass& p) {
  const std::size_t n = p.text.size();
  while (p.i < n) {
    const ByteClass kind = ClassAt(p, p.i);
    // Mostly there is nothing to skip.
    if (kind > kExponent) [[likely]] {
      break;
    }
    if (kind == kSkipped) {
      ++p.i;
    } else {
      bool negative;
      p.i = PastExponentSign(p.text, p.i, negative);
    }
  }
}

// The number that starts at p.i; leaves p.i where it ends. Its common forms take no reader's
// state.
PELMIX_STEP Real ReadNumber(Pass& p) {
  if (Real value; CommonNumber(p.text, p.i, value)) return value;
  const ReadValue number = ReadAnyNumber(p.text, p.i);
  p.i = number.end;
  return number.value;
}

// "pi" at p.i as a number of its own, ended by what follows it; false where "pi" written out
// would go on with what follows.
PELMIX_STEP bool ReadPi(Pass& p) {
  if (p.i + 2 < p.text.size() && !EndsNumber(ClassAt(p, p.i + 2))) return false;
  p.written += kPiText.size() - 2;
  p.i += 2;
  p.last = p.g->negate ? -kPiValue : kPiValue;
  return true;
}

// The product steps that fail or divide by 0.
[[gnu::noinline]] EvalResult ProductRare(PendingSteps g, Real b);

// Ends the factor that the operand just read belongs to: the power waiting for it, then the
// product waiting for that (before an operator of the product level or below).
PELMIX_STEP void EndFactor(Pass& p) {
  PendingSteps* const g = p.g;
  if (g->powerOp != 0) {
    const EvalResult r = Raise(g->powerOp, g->power, p.last);
    p.error |= r.error;
    p.last = g->powerNegated ? -r.value : r.value;
    g->powerOp = 0;
    g->powerNegated = false;
  }
  if (g->productOp != 0) {
    const EvalResult r = g->productOp == '*'                  ? Checked(g->product * p.last)
                         : g->productOp == '/' && p.last != 0 ? Checked(g->product / p.last)
                                                              : ProductRare(*g, p.last);
    p.error |= r.error;
    p.last = r.value;
    g->productOp = 0;
  }
}

// Ends the term, once its factor has ended: the sum takes it.
PELMIX_STEP void AddTerm(Pass& p) {
  const EvalResult r = Checked(p.sum + p.last);
  p.error |= r.error;
  p.sum = r.value;
}

// The operator c, one of + - * / % ^ ~, takes the operand before it and waits for the next.
PELMIX_STEP void TakeOperator(Pass& p, char c) {
  PendingSteps* const g = p.g;
  switch (c) {
    case '+':
    case '-':
      EndFactor(p);
      AddTerm(p);
      g->subtract = c == '-';
      break;
    case '*':
    case '/':
    case '%':
      EndFactor(p);
      g->product = p.last;
      g->productOp = c;
      break;
    default:
      if (g->powerOp != 0) {
        // A power of a power: the first one is its base (its negation stays taken back).
        const EvalResult r = Raise(g->powerOp, g->power, p.last);
        p.error |= r.error;
        p.last = r.value;
      } else if (g->productOp == 0 && g->subtract) {
        p.last = -p.last;  // the term's first factor: the power takes its sign back
        g->powerNegated = true;
      }
      g->power = p.last;
      g->powerOp = c;
  }
}

// Opens a group inside the innermost one, once the operator before it has taken its operand.
// The caller makes sure there is room.
PELMIX_STEP void Open(Pass& p) {
  p.g->sum = p.sum;
  *++p.g = kNewGroup;
  p.sum = 0;
  p.opened = true;
}

// Ends the innermost group: its value, with its function applied, is the operand just read.
PELMIX_STEP void Close(Pass& p) {
  EndFactor(p);
  AddTerm(p);
  p.last = p.sum;
  if (p.g->function != kNoFunction) {
    const EvalResult r = ApplyFunction(p.g->function, p.last);
    p.error |= r.error;
    p.last = r.value;
  }
  --p.g;
  p.sum = p.g->sum;
  if (p.g->negate) p.last = -p.last;
}

// A text that cannot be read fails with 0, unless a "pi" was written out before the fault: the
// longer text is cut, which may drop it.
PELMIX_STEP Outcome Fail(const Pass& p, EvalResult& result) {
  if (p.written != p.text.size()) return Outcome::kRewrite;
  result = {0, true};
  return Outcome::kDone;
}

// The end of the text after an operand, or after a trailing operator, which is ignored.
PELMIX_STEP Outcome Finish(Pass& p, EvalResult& result) {
  if (p.written > kMaxText) return Outcome::kRewrite;  // the written-out text is cut
  if (p.g != p.groups) return Fail(p, result);         // a group left open
  EndFactor(p);
  AddTerm(p);
  result = {p.sum, p.error};
  return Outcome::kDone;
}

// Reads the run of operators at p.i whole, in any arrangement of its bytes, and takes it: its
// closings, its operator, its openings (runs.h). first: the text's first run, before any
// operand. Leaves p at the operand after the run.
Outcome TakeWholeRun(Pass& p, bool first, EvalResult& result);

}  // namespace pelmix::expr
