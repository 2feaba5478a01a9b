// The token-table evaluation of the texts that the plain evaluation leaves: innermost-first
// resolution of the parentheses in place, then a shift-reduce pass over each flat sequence.
#include "expr/table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "expr/internals.h"
#include "expr/reading.h"
#include "expr/steps.h"

namespace pelmix::expr {
namespace {

constexpr int kMaxTokens = 256;
constexpr int kMaxStack = 100;
constexpr int kMaxParens = 100;

// One entry of an evaluation stack: a value, the operator after it, and whether a sign written
// after that operator negates the operand that follows it. The operator 0 ends the sequence.
struct StackEntry {
  Real value;
  char op;
  bool negateNext;
};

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

EvalResult EvaluateByTable(std::string_view text) {
  TableEvaluation table;
  return table.Run(text);
}

}  // namespace pelmix::expr
