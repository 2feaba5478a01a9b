// The texts of the evaluator's peer benchmark and its peer, muparser, set up to read them as the
// evaluator does. The texts keep to what both read alike: numbers with an exponent, + - * / ^,
// groups, blanks, pi, and sqrt abs exp ln log sin cos tan asin acos atan with the angles in
// degrees (muparser is given degree functions under those names, and pi as the evaluator writes
// it). They are built so that both sides round alike: positive operands, no cancelling
// subtraction, "^" only with a small whole exponent and never chained (muparser groups a^b^c
// from the right). Shared by bench/expr_peer.cpp and bench/compare/driver.cpp.
#pragma once

#include <muParser.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace pelmix::bench {

constexpr double kPi = 3.14159265358979323846;

inline double SinDeg(double x) { return std::sin(x * kPi / 180); }
inline double CosDeg(double x) { return std::cos(x * kPi / 180); }
inline double TanDeg(double x) { return std::tan(x * kPi / 180); }
inline double AsinDeg(double x) { return std::asin(x) * 180 / kPi; }
inline double AcosDeg(double x) { return std::acos(x) * 180 / kPi; }
inline double AtanDeg(double x) { return std::atan(x) * 180 / kPi; }
inline double Log10(double x) { return std::log10(x); }

// Texts like a sheet's rows once their names are replaced: the values of other rows in
// parentheses, padded with blanks as the sheet writes them, constants, groups, squares and cubes,
// pi, and now and then a function.
class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  std::string Expression() {
    std::string e = Sum(2);
    if (Pick(8) == 0) e = "-(" + e + ")";
    return e;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // A positive number: whole, with decimals, or with an exponent.
  std::string Number() {
    const int whole = 1 + Pick(9999);
    switch (Pick(6)) {
      case 0:
      case 1:
        return std::to_string(whole);
      case 2:
      case 3:
        return std::to_string(whole) + "." + std::to_string(Pick(100));
      case 4:
        return std::to_string(Pick(10)) + "." + std::to_string(1 + Pick(999)) + "E+" +
               std::to_string(Pick(6));
      default:
        return "0." + std::to_string(1 + Pick(999));
    }
  }

  // A row's value as the sheet substitutes it: right-aligned in its field, in parentheses.
  std::string Value() {
    const std::string n = Number();
    return "(" + std::string(n.size() < 12 ? 12 - n.size() : 0, ' ') + n + ")";
  }

  // An angle of the first quadrant, away from its ends.
  std::string Angle() { return std::to_string(1 + Pick(88)) + "." + std::to_string(Pick(10)); }

  std::string Function(int depth) {
    switch (Pick(8)) {
      case 0:
        return (Pick(2) ? "sin(" : Pick(2) ? "cos(" : "tan(") + Angle() + ")";
      case 1:
        return "sqrt(" + Sum(depth - 1) + ")";
      case 2:
        return (Pick(2) ? "ln(2+" : "log(2+") + Sum(depth - 1) + ")";  // well away from 1
      case 3:
        return "exp(" + std::to_string(Pick(5)) + "." + std::to_string(Pick(100)) + ")";
      case 4:
        return (Pick(2)   ? "asin(0."
                : Pick(2) ? "acos(0."
                          : "atan(") +
               std::to_string(1 + Pick(98)) + ")";
      default:
        return "abs(" + Number() + "-" + Number() + "*1000)";
    }
  }

  // A positive factor.
  std::string Atom(int depth) {
    const int pick = Pick(20);
    if (pick < 9) return Value();
    if (pick < 14) return Number();
    if (pick < 15) return "pi";
    if (depth == 0) return Value();
    if (pick < 17) return "(" + Sum(depth - 1) + ")";
    if (pick < 18) return Value() + "^" + std::to_string(2 + Pick(2));
    return Function(depth);
  }

  std::string Product(int depth) {
    std::string p = Atom(depth);
    for (int n = Pick(3); n > 0; --n) p += (Pick(2) ? "*" : "/") + Atom(depth);
    return p;
  }

  std::string Sum(int depth) {
    std::string s = Product(depth);
    for (int n = Pick(3); n > 0; --n) s += "+" + Product(depth);
    // A subtraction that cannot cancel: a small number from a sum of at least 1.
    if (Pick(4) == 0) s = "(" + s + "+1)-0." + std::to_string(Pick(1000));
    return s;
  }

  std::mt19937 random_;
};

inline std::vector<std::string> Expressions() {
  Generator g(2024);
  std::vector<std::string> texts;
  while (texts.size() < 2000) {
    std::string e = g.Expression();
    if (e.size() <= 200) texts.push_back(std::move(e));  // the evaluator reads 255 bytes
  }
  return texts;
}

inline void DefineDegrees(mu::Parser& parser) {
  parser.DefineFun("sin", SinDeg);
  parser.DefineFun("cos", CosDeg);
  parser.DefineFun("tan", TanDeg);
  parser.DefineFun("asin", AsinDeg);
  parser.DefineFun("acos", AcosDeg);
  parser.DefineFun("atan", AtanDeg);
  parser.DefineFun("log", Log10);
  parser.DefineConst("pi", 3.14159265358979);
}

}  // namespace pelmix::bench
