// Runs of operators, letters and parentheses read whole, in every arrangement of their bytes,
// and taken by the evaluation pass.
#include "expr/runs.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "expr/internals.h"
#include "expr/pass.h"
#include "expr/reading.h"
#include "expr/steps.h"

namespace pelmix::expr {

namespace {

// The bytes a run keeps, and where it ends. A sign or ")" right after a "(" ends the run: the
// operand 0 stands between them (a sign opening an operand, an empty group). Skipped bytes, and
// "E" and "D" with the signs they take, change nothing, not even the byte before.
std::size_t KeptBytes(std::string_view text, std::size_t i, char (&kept)[kMaxRunBytes], int& count,
                      OperatorRun& run) {
  const std::size_t n = text.size();
  char previous = 0;
  count = 0;
  while (i < n) {
    const ByteClass kind = kByteClasses[static_cast<unsigned char>(text[i])];
    if (kind == kSkipped) {
      ++i;
    } else if (text[i] == kErrorMarker[0]) {
      run.odd = true;
      return n;
    } else if (kind == kExponent) {
      bool negative;
      i = PastExponentSign(text, i, negative);
    } else if (kind == kDigit || IsPi(text, i)) {
      break;
    } else if (previous == '(' && (kind == kSign || text[i] == ')')) {
      run.split = true;
      break;
    } else {
      if (count < kMaxRunBytes) kept[count++] = text[i];
      previous = text[i++];
    }
  }
  return i;
}

// Takes the byte at index out of bytes[0, count).
void Erase(char* bytes, int& count, int index) {
  std::memmove(bytes + index, bytes + index + 1, static_cast<std::size_t>(count - index - 1));
  --count;
}

}  // namespace

OperatorRun ReadRun(std::string_view text, std::size_t from, int (&functions)[kMaxRunBytes]) {
  OperatorRun run;
  char bytes[kMaxRunBytes];
  int count;
  run.end = KeptBytes(text, from, bytes, count, run);
  // The openings from the innermost, the last "(", out: the letters that end the run once its
  // "(" is gone name its function.
  int inner[kMaxRunBytes];
  for (;;) {
    int open = count - 1;
    while (open >= 0 && bytes[open] != '(') --open;
    if (open < 0) break;
    Erase(bytes, count, open);
    int name = count;
    while (name > 0 && IsLetter(bytes[name - 1])) --name;
    inner[run.openings++] =
        name < count
            ? FunctionIndex(std::string_view(bytes + name, static_cast<std::size_t>(count - name)))
            : kNoFunction;
    count = name;
  }
  std::reverse_copy(inner, inner + run.openings, functions);
  for (int k = count - 1; k >= 0; --k) {
    if (bytes[k] == ')') {
      Erase(bytes, count, k);
      ++run.closings;
    }
  }
  if (count > 0) {
    run.op = bytes[0];
    run.valid = IsOperatorByte(bytes[0]);
    run.negate = NegatesNext(std::string_view(bytes, static_cast<std::size_t>(count)));
  }
  return run;
}

Outcome TakeWholeRun(Pass& p, bool first, EvalResult& result) {
  for (;;) {
    int functions[kMaxRunBytes];
    const OperatorRun run = ReadRun(p.text, p.i, functions);
    // A byte of the error marker, and "pi" right after a number, which goes on with its digits.
    const bool atEnd = run.end == p.text.size();
    if (run.odd || (run.end == p.i && !atEnd)) return Outcome::kRewrite;
    p.i = run.end;
    if (first) {
      // Nothing may be left of the first run but its openings, as in "(" or "sqrt(", unless it
      // stands alone, as "*" or "sqrt" do: a text without operands, which is 0.
      const bool left = run.op != 0 || !run.valid;
      if (run.closings > 0 || (left && (run.openings > 0 || !atEnd))) return Fail(p, result);
      if (left) return Finish(p, result);
    } else {
      for (int k = 0; k < run.closings; ++k) {
        if (p.g == p.groups) return Fail(p, result);  // a ")" with no open group
        Close(p);
      }
      if (atEnd) {
        // A trailing operator is ignored; a group opened at the end stays open.
        if (!run.valid || run.openings > 0) return Fail(p, result);
        return Finish(p, result);
      }
      // Nothing left of the run puts two operands in a row, as in 2(3) or (2)3.
      if (!run.valid || run.op == 0) return Fail(p, result);
      TakeOperator(p, run.op);
      p.g->negate = (run.op == '-') != run.negate;
      p.opened = false;
      if (run.openings == 0 && run.split) {
        // A "(" past the run's 20 bytes is dropped, yet the operand 0 after it stays: the run
        // after that is read too.
        p.last = p.g->negate ? -0.0L : 0.0L;
        continue;
      }
    }
    if (p.g + run.openings > p.deepest) return Fail(p, result);
    for (int k = 0; k < run.openings; ++k) {
      Open(p);
      p.g->function = functions[k];
    }
    return Outcome::kGoOn;
  }
}

}  // namespace pelmix::expr
