// The expression evaluator: a byte-wise tokenizer into a fixed token table, innermost-first
// resolution of parentheses in place, and a shift-reduce evaluation of the flat sequences.
// All tables are module state; an evaluation allocates nothing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "expr/expr.h"
#include "expr/internals.h"

namespace pelmix {

bool EvalErrorFlag = false;

namespace {

constexpr int kMaxTokens = 256;
constexpr int kMaxStack = 100;
constexpr int kMaxParens = 100;

struct ExprToken {
  bool isNumber;
  Real value;
  Text<20> text;
};

// One entry of the evaluation stack. Only the first byte of an operator's text has a meaning,
// so the entry keeps that byte (0 for the empty text, which ends the evaluation) and whether a
// sign written after the operator negates the operand that follows it.
struct StackEntry {
  Real value;
  char op;
  bool negateNext;
};

ExprToken tokens[kMaxTokens + 1];  // positions 1 to kMaxTokens
int tokenCount;
// The token after each one in the sequence, 0 after the last. Closing a group drops the tokens
// inside it by linking past them, which leaves the same sequence as moving the rest down
// without copying it.
int nextToken[kMaxTokens + 1];
StackEntry stack[kMaxStack];
int parens[kMaxParens];
int parenCount;
// Input the design cannot evaluate (unbalanced parentheses, tokens that do not alternate
// between number and operator, a full table): the evaluation fails with the flag set and 0.
bool malformed;

// Non-finite results leave the range of the real type: they become the overflow value (or 0
// when no sign is known) and set the flag, so that nothing later meets an infinity.
Real Settle(Real x) {
  if (std::isfinite(x)) return x;
  EvalErrorFlag = true;
  if (std::isnan(x)) return 0;
  return x > 0 ? kOverflowValue : -kOverflowValue;
}

bool IsWhole(Real x) { return std::trunc(x) == x; }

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

Real Apply(char op, Real a, Real b) {
  switch (op) {
    case '+':
      return Settle(a + b);
    case '-':
      return Settle(a - b);
    case '*':
      return Settle(a * b);
    case '/':
      if (b != 0) return Settle(a / b);
      if (a == 0) return 1;
      EvalErrorFlag = true;
      return a > 0 ? kOverflowValue : -kOverflowValue;
    case '%':
      if (b == 0) return 0;
      return Settle(a - std::trunc(a / b) * b);
    case '^':
      return Power(a, b);
    case '~':
      return Root(a, b);
    default:
      return 0;
  }
}

// Sets the entry's operator from an operator token's text: its first byte, and the parity of
// the signs that directly follow it (2*-3 is -6, 2^-2 is 0.25).
void SetOperator(StackEntry& entry, const Text<20>& text) {
  if (text.empty()) {
    entry.op = 0;
    entry.negateNext = false;
    return;
  }
  const char first = static_cast<char>(text[0]);
  if (!IsOperatorByte(first)) {
    malformed = true;  // a letter, a parenthesis, or a number's text where an operator stands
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
Real EvaluateFlat(int first, int stop) {
  int top = 0;
  stack[0] = {0, '+', false};
  int next = first;  // the next token not yet read
  while (stack[0].op != 0) {
    if (top == 0 || Precedence(stack[top].op) > Precedence(stack[top - 1].op)) {
      if (top + 1 == kMaxStack) {
        malformed = true;  // cannot happen with three precedence levels; stay inside the table
        stack[top].op = 0;
      } else if (next != stop) {
        Real value = tokens[next].value;
        next = nextToken[next];
        if (stack[top].negateNext) value = -value;
        ++top;
        stack[top] = {value, 0, false};
        if (next != stop) {
          SetOperator(stack[top], tokens[next].text);
          next = nextToken[next];
          // An empty operator before the end hides the tokens after it: two numbers in a row.
          if (stack[top].op == 0 && next != stop) malformed = true;
        }
      } else {
        stack[top].op = 0;
      }
    } else {
      StackEntry& below = stack[top - 1];
      below.value = Apply(below.op, below.value, stack[top].value);
      below.op = stack[top].op;
      below.negateNext = stack[top].negateNext;
      --top;
    }
  }
  return stack[0].value;
}

// A token's text holds 20 bytes. A longer number that carries an exponent (as a value in the
// default number form does: 1.23450000000000E+0003) gives up its last mantissa digits instead
// of its exponent, so that a value substituted into another row keeps its magnitude. A number
// without an exponent keeps its first 20 bytes.
LongText numberText;  // the whole text of the number being read
int numberToken = 0;  // its position, 0 when none is being read

void FinishNumber() {
  if (numberToken == 0) return;
  ExprToken& t = tokens[numberToken];
  numberToken = 0;
  constexpr std::size_t kRoom = decltype(t.text)::kCapacity;
  if (numberText.size() <= kRoom) return;
  std::string_view whole = numberText.view();
  std::size_t e = whole.find('E');
  if (e == std::string_view::npos || whole.size() - e >= kRoom) return;
  std::string_view exponent = whole.substr(e);
  t.text = whole.substr(0, kRoom - exponent.size());
  t.text += exponent;
}

void AppendToNumber(std::string_view bytes) {
  tokens[tokenCount].text += bytes;
  numberText += bytes;
}

bool Push(bool isNumber, std::string_view text) {
  FinishNumber();
  if (tokenCount == kMaxTokens) {
    malformed = true;
    return false;
  }
  ExprToken& t = tokens[++tokenCount];
  t.isNumber = isNumber;
  t.value = 0;
  t.text = text;
  if (isNumber) {
    numberToken = tokenCount;
    numberText = text;
  }
  return true;
}

enum class State { kStart, kNumber, kOperator };

void Tokenize(std::string_view text) {
  tokenCount = 0;
  numberToken = 0;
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
        tokens[tokenCount].text += c;
      }
    } else if (c == '%' || c == '(' || c == ')' || c == '*' || c == '/' || c == '^' || c == '~' ||
               (c >= 'a' && c <= 'z')) {
      if (state == State::kOperator) {
        tokens[tokenCount].text += c;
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
  for (int i = 1; i <= tokenCount; ++i) {
    tokens[i].value = tokens[i].isNumber ? ParseReal(tokens[i].text) : 0;
  }
}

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

// Closes the group whose opening token is on top of the parenthesis stack at the closing
// token i; returns the token where the scan goes on.
int CloseGroup(int i) {
  const int p = parens[parenCount - 1];
  const int inner = nextToken[p];
  if (inner == i) {  // number and operator tokens alternate, so this never happens
    malformed = true;
    return i;
  }
  tokens[inner].value = EvaluateFlat(inner, i);

  Text<20>& opening = tokens[p].text;
  EraseAt(opening, opening.view().rfind('('));
  EraseAt(tokens[i].text, tokens[i].text.view().find(')'));

  std::size_t run = opening.size();
  while (run > 0 && opening[run - 1] >= 'a' && opening[run - 1] <= 'z') --run;
  if (run < opening.size()) {
    tokens[inner].value = ApplyFunction(opening.view().substr(run), tokens[inner].value);
    opening.SetSize(run);
  }

  // What is left of the closing token follows the group's value.
  if (opening.empty()) {
    tokens[p] = tokens[inner];
    nextToken[p] = i;
  } else {
    nextToken[inner] = i;
  }
  --parenCount;
  return p;
}

Real Resolve() {
  parenCount = 0;
  const int first = tokenCount > 0 ? 1 : 0;
  for (int i = 1; i <= tokenCount; ++i) nextToken[i] = i < tokenCount ? i + 1 : 0;
  int i = first;
  while (i != 0 && !malformed) {
    const ExprToken& t = tokens[i];
    if (t.isNumber) {
      i = nextToken[i];
    } else if (Holds(t.text, '(')) {
      if (parenCount == kMaxParens) {
        malformed = true;
        break;
      }
      parens[parenCount++] = i;
      i = nextToken[i];
    } else if (Holds(t.text, ')')) {
      if (parenCount == 0) {
        malformed = true;  // a ")" with no open group
        break;
      }
      i = CloseGroup(i);
    } else {
      i = nextToken[i];
    }
  }
  if (malformed) return 0;
  return EvaluateFlat(first, 0);
}

// Unequal counts of "(" and ")" leave a group open or a ")" without a group.
bool ParenthesesBalance() {
  int balance = 0;
  for (int i = 1; i <= tokenCount; ++i) {
    if (tokens[i].isNumber) continue;
    for (char c : tokens[i].text.view()) {
      if (c == '(') ++balance;
      if (c == ')') --balance;
    }
  }
  return balance == 0;
}

}  // namespace

Real Power(Real a, Real b) {
  if (a == 0) return 0;
  if (b == 0) return 1;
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
  EvalErrorFlag = true;
  return 0;
}

Real Root(Real a, Real b) {
  if (b == 0) {
    EvalErrorFlag = true;
    return 0;
  }
  if (IsWhole(b) && a < 0) {
    if (std::fmod(b, 2) != 0) return -Power(-a, 1 / b);
    EvalErrorFlag = true;
    return 0;
  }
  return Power(a, 1 / b);
}

Real EvaluateExpression(std::string_view text) {
  if (Contains(text, kErrorMarker)) {
    EvalErrorFlag = true;
    return 0;
  }
  EvalErrorFlag = false;
  malformed = false;
  LongText t(text);
  ReplaceAllIn(t, "pi", "3.14159265358979");
  ReplaceAllIn(t, "E+", "E");
  ReplaceAllIn(t, "E-", "D");
  Tokenize(t);
  Real result = 0;
  if (!malformed && ParenthesesBalance()) {
    result = Resolve();
  } else {
    malformed = true;
  }
  if (malformed) {
    EvalErrorFlag = true;
    return 0;
  }
  return result;
}

}  // namespace pelmix
