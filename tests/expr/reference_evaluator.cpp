// The evaluator as it was before the single-pass evaluation: tokens in a table, groups resolved
// in place, a shift-reduce pass over each flat sequence. Kept unchanged as the reference that the
// differential test holds the evaluator to, bit for bit, with its powers and roots as they were;
// it uses the library's number reader, replacement and functions, which have tests of their own.
#include "expr/reference_evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "expr/internals.h"

namespace pelmix {
namespace {

constexpr int kMaxTokens = 256;
constexpr int kMaxStack = 100;
constexpr int kMaxParens = 100;

struct ExprToken {
  bool isNumber;
  Real value;
  Text<20> text;
  bool parsed;  // a number whose value was read from its whole text
};

// One entry of the evaluation stack. Only the first byte of an operator's text has a meaning,
// so the entry keeps that byte (0 for the empty text, which ends the evaluation) and whether a
// sign written after the operator negates the operand that follows it.
struct StackEntry {
  Real value;
  char op;
  bool negateNext;
};

bool IsWhole(Real x) { return std::trunc(x) == x; }

EvalResult PowerAsItWas(Real a, Real b) {
  if (a == 0) return {0, false};
  if (b == 0) return {1, false};
  if (IsWhole(b)) {
    Real m = std::fabs(b);
    Real r = 1;
    while (m > 0) {
      // Once a is 0, 1 or infinite, squaring no longer changes it and the remaining odd steps
      // (at least one: m > 0) multiply r by it once more.
      if (a == 0 || a == 1 || std::isinf(a)) {
        r *= a;
        break;
      }
      const Real half = std::trunc(m / 2);
      if (half * 2 != m) r *= a;
      m = half;
      a *= a;
    }
    return Settle(b < 0 ? 1 / r : r);
  }
  if (a > 0) return Settle(std::exp(b * std::log(a)));
  return {0, true};
}

EvalResult RootAsItWas(Real a, Real b) {
  if (b == 0) return {0, true};
  if (IsWhole(b) && a < 0) {
    if (std::fmod(b, 2) != 0) {
      const EvalResult r = PowerAsItWas(-a, 1 / b);
      return {-r.value, r.error};
    }
    return {0, true};
  }
  return PowerAsItWas(a, 1 / b);
}

int Precedence(char op) {
  switch (op) {
    case '+':
    case '-':
      return 10;
    case '*':
    case '/':
    case '%':
      return 20;
    case '^':
    case '~':
      return 100;
    default:
      return 0;
  }
}

bool IsOperatorByte(char c) { return Precedence(c) != 0; }

enum class State { kStart, kNumber, kOperator };

// Token texts are short: a plain scan beats a call to the library's search.
bool Holds(const Text<20>& text, char c) {
  const char* end = text.data() + text.size();
  return std::find(text.data(), end, c) != end;
}

void EraseAt(Text<20>& text, std::size_t index) {
  char* bytes = text.data();
  std::memmove(bytes + index, bytes + index + 1, text.size() - index - 1);
  text.SetSize(text.size() - 1);
}

// One evaluation with its tables. An error, once met, stays; the arithmetic goes on with the
// substitute value.
class Evaluation {
 public:
  EvalResult Run(std::string_view text);

 private:
  // The value of a step that may fail; notes its error.
  Real Take(EvalResult r) {
    error_ = error_ || r.error;
    return r.value;
  }
  Real Apply(char op, Real a, Real b);
  void SetOperator(StackEntry& entry, const Text<20>& text);
  Real EvaluateFlat(int first, int stop);
  void FinishNumber();
  void AppendToNumber(std::string_view bytes);
  bool Push(bool isNumber, std::string_view text);
  void Tokenize(std::string_view text);
  int CloseGroup(int i);
  Real Resolve();
  bool ParenthesesBalance() const;
  ExprToken& Token(int i) { return reinterpret_cast<ExprToken*>(tokenStorage_)[i]; }
  const ExprToken& Token(int i) const {
    return reinterpret_cast<const ExprToken*>(tokenStorage_)[i];
  }

  // Positions 1 to kMaxTokens, each token built when it is pushed: setting up every empty
  // token at the start would cost an evaluation more than a tenth of its time.
  alignas(ExprToken) std::byte tokenStorage_[sizeof(ExprToken) * (kMaxTokens + 1)];
  int tokenCount_ = 0;
  // The token after each one in the sequence, 0 after the last. Closing a group drops the
  // tokens inside it by linking past them, which leaves the same sequence as moving the rest
  // down without copying it.
  int nextToken_[kMaxTokens + 1];
  StackEntry stack_[kMaxStack];
  int parens_[kMaxParens];
  int parenCount_ = 0;
  // A token's text holds 20 bytes. A longer number that carries an exponent (as a value in the
  // default number form does: 1.23450000000000E+0003) gives up its last mantissa digits
  // instead of its exponent, so that a value substituted into another row keeps its magnitude.
  // A number without an exponent keeps its first 20 bytes.
  LongText numberText_;  // the whole text of the number being read
  int numberToken_ = 0;  // its position, 0 when none is being read
  // Input the design cannot evaluate (unbalanced parentheses, tokens that do not alternate
  // between number and operator, a full table): the evaluation fails with 0.
  bool malformed_ = false;
  bool error_ = false;
};

Real Evaluation::Apply(char op, Real a, Real b) {
  switch (op) {
    case '+':
      return Take(Settle(a + b));
    case '-':
      return Take(Settle(a - b));
    case '*':
      return Take(Settle(a * b));
    case '/':
      if (b != 0) return Take(Settle(a / b));
      if (a == 0) return 1;
      error_ = true;
      return a > 0 ? kOverflowValue : -kOverflowValue;
    case '%':
      if (b == 0) return 0;
      return Take(Settle(a - std::trunc(a / b) * b));
    case '^':
      return Take(PowerAsItWas(a, b));
    case '~':
      return Take(RootAsItWas(a, b));
    default:
      return 0;
  }
}

// Sets the entry's operator from an operator token's text: its first byte, and the parity of
// the signs that directly follow it (2*-3 is -6, 2^-2 is 0.25).
void Evaluation::SetOperator(StackEntry& entry, const Text<20>& text) {
  if (text.empty()) {
    entry.op = 0;
    entry.negateNext = false;
    return;
  }
  const char first = static_cast<char>(text[0]);
  if (!IsOperatorByte(first)) {
    malformed_ = true;  // a letter, a parenthesis, or a number's text where an operator stands
    entry.op = 0;
    entry.negateNext = false;
    return;
  }
  entry.op = first;
  bool negate = false;
  for (std::size_t j = 1; j < text.size(); ++j) {
    if (text[j] == '-') {
      negate = !negate;
    } else if (text[j] != '+') {
      break;
    }
  }
  entry.negateNext = negate;
}

// Evaluates the tokens from first up to, not including, stop (0 for the end of the sequence).
Real Evaluation::EvaluateFlat(int first, int stop) {
  int top = 0;
  stack_[0] = {0, '+', false};
  int next = first;  // the next token not yet read
  while (stack_[0].op != 0) {
    if (top == 0 || Precedence(stack_[top].op) > Precedence(stack_[top - 1].op)) {
      if (top + 1 == kMaxStack) {
        malformed_ = true;  // cannot happen with three precedence levels; stay inside the table
        stack_[top].op = 0;
      } else if (next != stop) {
        Real value = Token(next).value;
        next = nextToken_[next];
        if (stack_[top].negateNext) value = -value;
        ++top;
        stack_[top] = {value, 0, false};
        if (next != stop) {
          SetOperator(stack_[top], Token(next).text);
          next = nextToken_[next];
          // An empty operator before the end hides the tokens after it: two numbers in a row.
          if (stack_[top].op == 0 && next != stop) malformed_ = true;
        }
      } else {
        stack_[top].op = 0;
      }
    } else {
      StackEntry& below = stack_[top - 1];
      below.value = Apply(below.op, below.value, stack_[top].value);
      below.op = stack_[top].op;
      below.negateNext = stack_[top].negateNext;
      --top;
    }
  }
  return stack_[0].value;
}

void Evaluation::FinishNumber() {
  if (numberToken_ == 0) return;
  ExprToken& t = Token(numberToken_);
  numberToken_ = 0;
  constexpr std::size_t kRoom = decltype(t.text)::kCapacity;
  // The zeros and points that lead the mantissa do not count toward the token's 20 bytes.
  const std::string_view whole = numberText_.view();
  const std::size_t lead = std::min(whole.find_first_not_of("0."), whole.find('E'));
  const std::string_view body = whole.substr(lead == std::string_view::npos ? whole.size() : lead);
  LongText kept(whole.substr(0, whole.size() - body.size()));
  const std::size_t e = body.find('E');
  if (body.size() <= kRoom || e == std::string_view::npos || body.size() - e >= kRoom) {
    kept += body.substr(0, kRoom);
  } else {
    const std::string_view exponent = body.substr(e);
    kept += body.substr(0, kRoom - exponent.size());
    kept += exponent;
  }
  t.value = ParseReal(kept);
  t.parsed = true;
}

void Evaluation::AppendToNumber(std::string_view bytes) {
  Token(tokenCount_).text += bytes;
  numberText_ += bytes;
}

bool Evaluation::Push(bool isNumber, std::string_view text) {
  FinishNumber();
  if (tokenCount_ == kMaxTokens) {
    malformed_ = true;
    return false;
  }
  ::new (static_cast<void*>(&Token(++tokenCount_))) ExprToken{isNumber, 0, Text<20>(text), false};
  if (isNumber) {
    numberToken_ = tokenCount_;
    numberText_ = text;
  }
  return true;
}

void Evaluation::Tokenize(std::string_view text) {
  State state = State::kStart;
  char lastKept = 0;  // the last byte that was not skipped
  for (char c : text) {
    if (c == '+' || c == '-') {
      if (state == State::kStart || (state == State::kOperator && lastKept == '(')) {
        if (!Push(true, "0") || !Push(false, std::string_view(&c, 1))) return;
        state = State::kOperator;
      } else if (state == State::kNumber) {
        if (!Push(false, std::string_view(&c, 1))) return;
        state = State::kOperator;
      } else {
        Token(tokenCount_).text += c;
      }
    } else if (c == ')' && state == State::kOperator && lastKept == '(') {
      // An empty group holds the number 0.
      if (!Push(true, "0") || !Push(false, ")")) return;
    } else if (c == '%' || c == '(' || c == ')' || c == '*' || c == '/' || c == '^' || c == '~' ||
               (c >= 'a' && c <= 'z')) {
      if (state == State::kOperator) {
        Token(tokenCount_).text += c;
      } else {
        if (!Push(false, std::string_view(&c, 1))) return;
        state = State::kOperator;
      }
    } else if ((c >= '0' && c <= '9') || c == '.') {
      if (state == State::kNumber) {
        AppendToNumber(std::string_view(&c, 1));
      } else {
        if (!Push(true, std::string_view(&c, 1))) return;
        state = State::kNumber;
      }
    } else if ((c == 'E' || c == 'D') && state == State::kNumber) {
      // The signs of exponents were rewritten as letters so that they are not operators.
      AppendToNumber(c == 'E' ? "E+" : "E-");
    } else {
      continue;  // skipped: changes nothing, not even the last byte seen
    }
    lastKept = c;
  }
  FinishNumber();
  for (int i = 1; i <= tokenCount_; ++i) {
    if (!Token(i).parsed) Token(i).value = Token(i).isNumber ? ParseReal(Token(i).text) : 0;
  }
}

// Closes the group whose opening token is on top of the parenthesis stack at the closing
// token i; returns the token where the scan goes on.
int Evaluation::CloseGroup(int i) {
  const int p = parens_[parenCount_ - 1];
  const int inner = nextToken_[p];
  if (inner == i) {  // number and operator tokens alternate, so this never happens
    malformed_ = true;
    return i;
  }
  Token(inner).value = EvaluateFlat(inner, i);

  Text<20>& opening = Token(p).text;
  EraseAt(opening, opening.view().rfind('('));
  EraseAt(Token(i).text, Token(i).text.view().find(')'));

  std::size_t run = opening.size();
  while (run > 0 && opening[run - 1] >= 'a' && opening[run - 1] <= 'z') --run;
  if (run < opening.size()) {
    Token(inner).value = Take(ApplyFunction(opening.view().substr(run), Token(inner).value));
    opening.SetSize(run);
  }

  // What is left of the closing token follows the group's value.
  if (opening.empty()) {
    Token(p) = Token(inner);
    nextToken_[p] = i;
  } else {
    nextToken_[inner] = i;
  }
  --parenCount_;
  return p;
}

Real Evaluation::Resolve() {
  const int first = tokenCount_ > 0 ? 1 : 0;
  for (int i = 1; i <= tokenCount_; ++i) nextToken_[i] = i < tokenCount_ ? i + 1 : 0;
  int i = first;
  while (i != 0 && !malformed_) {
    const ExprToken& t = Token(i);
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
  if (malformed_ || parenCount_ != 0) {
    malformed_ = true;  // a group left open: its ")" came before its "("
    return 0;
  }
  return EvaluateFlat(first, 0);
}

// Unequal counts of "(" and ")" leave a group open or a ")" without a group.
bool Evaluation::ParenthesesBalance() const {
  int balance = 0;
  for (int i = 1; i <= tokenCount_; ++i) {
    if (Token(i).isNumber) continue;
    for (char c : Token(i).text.view()) {
      if (c == '(') ++balance;
      if (c == ')') --balance;
    }
  }
  return balance == 0;
}

EvalResult Evaluation::Run(std::string_view text) {
  if (Contains(text, kErrorMarker)) return {0, true};
  LongText t(text);
  ReplaceAllIn(t, "pi", "3.14159265358979");
  ReplaceAllIn(t, "E+", "E");
  ReplaceAllIn(t, "E-", "D");
  Tokenize(t);
  Real result = 0;
  if (!malformed_ && ParenthesesBalance()) {
    result = Resolve();
  } else {
    malformed_ = true;
  }
  if (malformed_) return {0, true};
  return {result, error_};
}

}  // namespace

EvalResult ReferenceEvaluate(std::string_view text) {
  Evaluation evaluation;
  return evaluation.Run(text);
}

}  // namespace pelmix
