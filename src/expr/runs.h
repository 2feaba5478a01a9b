// The runs of operators, letters and parentheses that stand between an expression's operands.
#pragma once

#include <cstddef>
#include <string_view>

#include "expr/reading.h"

namespace pelmix::expr {

// A run keeps as many bytes as a token; the rest of a longer one is dropped.
inline constexpr int kMaxRunBytes = static_cast<int>(TokenText::kCapacity);

// One run, such as "+", "*-", "))/" or "*sqrt((", read as the evaluation takes it: first its
// closings, each ending a group; then what is left when its parentheses and the names of its
// functions are taken out, whose first byte is the operator and whose signs right after that
// byte negate the next operand; then its openings, each with the function named right before
// its "(". The closings of a run that opens groups end groups opened before it, so the order of
// its bytes does not matter, but for the names.
struct OperatorRun {
  std::size_t end = 0;  // where the run ends: at a number, "pi", the operand 0, or the text's end
  int closings = 0;
  int openings = 0;
  char op = 0;          // 0 when nothing is left
  bool valid = true;    // nothing is left, or what is left begins with an operator
  bool negate = false;  // an odd number of "-" right after the operator
  bool split = false;   // ends at a sign or ")" right after a "(": the operand 0 comes next
  bool odd = false;     // a byte of the error marker stands in the run
};

// The run that begins at text[from], read whole; functions gets the function of each of its
// openings, the outermost first.
OperatorRun ReadRun(std::string_view text, std::size_t from, int (&functions)[kMaxRunBytes]);

}  // namespace pelmix::expr
