// The steps of arithmetic that an evaluation takes: the operators' precedences, the four common
// steps inline, and powers and roots with their squares and cubes.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "expr/expr.h"
#include "expr/internals.h"

namespace pelmix::expr {

inline bool IsWhole(Real x) { return std::trunc(x) == x; }

constexpr std::array<std::uint8_t, 256> MakePrecedences() {
  std::array<std::uint8_t, 256> p{};
  p['+'] = p['-'] = 10;
  p['*'] = p['/'] = p['%'] = 20;
  p['^'] = p['~'] = 100;
  return p;
}
constexpr std::array<std::uint8_t, 256> kPrecedences = MakePrecedences();

// 0 for what is no operator, the end of a sequence included.
inline int Precedence(char op) { return kPrecedences[static_cast<std::uint8_t>(op)]; }

inline bool IsOperatorByte(char c) { return Precedence(c) != 0; }

// The steps of arithmetic that can fail on their own terms: a division by zero, the remainder,
// powers and roots.
EvalResult ApplyRare(char op, Real a, Real b);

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
inline bool NegatesNext(std::string_view text) {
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

}  // namespace pelmix::expr
