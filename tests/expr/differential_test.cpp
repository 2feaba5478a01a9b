// The evaluator's results on random texts of every kind, recorded once: the same value to the
// last bit, the sign of zero included, and the same error, ever after. Each test records its
// texts in a golden file of its own.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "expr/expr.h"
#include "support/evaluation.h"
#include "support/golden.h"
#include "support/random_text.h"

namespace pelmix {
namespace {

using testing::RandomText;

// The texts evaluated, each with its result.
class Recorded {
 public:
  explicit Recorded(std::string file) : file_(std::move(file)) {}
  ~Recorded() { testing::ExpectGolden(lines_, "evaluations/" + file_); }

  void operator()(const std::string& text) {
    const EvalResult r = EvaluateExpression(text);
    lines_ += testing::Escaped(text) + "\t" + (r.error ? "error" : "ok") + "\t" +
              testing::Bits(r.value) + "\n";
  }

 private:
  std::string file_;
  std::string lines_;
};

// Expressions in the plain forms and near them: numbers of every shape, blanks and commas,
// signs, functions known and unknown, deep groups, and now and then a byte out of place.
class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  std::string Expression() {
    std::string e = Sum(Pick(5) == 0 ? 30 : 4);
    if (Pick(3) == 0) {
      // A byte put in, taken out or changed, anywhere.
      const std::size_t at = Pick(static_cast<int>(e.size()) + 1);
      const char c = kBytes[Pick(static_cast<int>(kBytes.size()))];
      switch (Pick(3)) {
        case 0:
          e.insert(e.begin() + static_cast<long>(at), c);
          break;
        case 1:
          if (at < e.size()) e.erase(at, 1);
          break;
        default:
          if (at < e.size()) e[at] = c;
      }
    }
    return e;
  }

 private:
  static constexpr std::string_view kBytes = "0123456789.+-*/%^~()sinEDpe ,\t";

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string Digits(int most) { return RandomText(random_, "0123456789", most); }

  std::string Number() {
    switch (Pick(12)) {
      case 0:
        return "0" + Digits(3);
      case 1:
        return Digits(25) + "1";  // past 19 significant digits and 20 bytes
      case 2:
        return "." + Digits(6) + "5";
      case 3:
        return Digits(3) + "1." + Digits(4) + (Pick(2) ? "E+" : "E-") + Digits(5);
      case 4:
        return "1.23450000000000E+00" + Digits(2);  // the default number form
      case 5:
        return Digits(2) + "1D" + Digits(2);
      case 6:
        return "1" + std::string(Pick(4), ',') + "234" + std::string(Pick(3), ' ') + ".5";
      case 7:
        return "1E" + std::to_string(4000 + Pick(1000));  // beyond the range
      case 8:
        return Pick(2) ? "pi" : "2pi";
      case 9:
        return "0.000000000000000000000000000" + Digits(3) + "7";
      default:
        return Digits(4) + "1" + (Pick(2) ? "." + Digits(3) : "");
    }
  }

  std::string Operator() {
    static constexpr std::string_view kOperators = "+-*/%^~";
    std::string op(1, kOperators[Pick(7)]);
    for (int k = Pick(4) == 0 ? Pick(4) : 0; k > 0; --k) op += Pick(2) ? '-' : '+';
    return op;
  }

  std::string Blanks() { return std::string(Pick(3) == 0 ? Pick(12) : 0, ' '); }

  std::string Atom(int depth) {
    const int pick = Pick(depth > 0 ? 8 : 3);
    if (pick < 3) return Blanks() + Number() + Blanks();
    if (pick == 3) return "(" + Blanks() + Number() + ")";
    static constexpr std::string_view kNames[] = {
        "sqrt", "abs",   "atan", "cos",  "sin",  "exp", "ln",     "int",
        "tan",  "round", "log",  "asin", "acos", "foo", "sinsin", "abcdefghi"};
    std::string name = pick < 6 ? std::string(kNames[Pick(16)]) : "";
    return name + "(" + (Pick(4) == 0 ? (Pick(2) ? "-" : "+") : "") + Sum(depth - 1) + ")";
  }

  // Deep groups are a chain, each holding one more group and a number or two.
  std::string Sum(int depth) {
    std::string s = (Pick(6) == 0 ? "-" : "") + Atom(depth);
    for (int k = Pick(4); k > 0; --k) s += Operator() + Atom(depth > 4 ? 0 : depth);
    return s;
  }

  std::mt19937 random_;
};

TEST(RecordedResults, PlainExpressionsAndTheirNeighbours) {
  Recorded record("plain.txt");
  Generator g(17);
  for (int i = 0; i < 3000; ++i) record(g.Expression());
}

TEST(RecordedResults, RandomBytes) {
  Recorded record("bytes.txt");
  const std::string bytes = std::string("0123456789..+-*/%^~()()((sincoqrtaElxDpi ,e") +
                            std::string("\xB4\xD7\xB0\x81\x40\t", 6);
  std::mt19937 random(23);
  for (int i = 0; i < 6000; ++i) record(RandomText(random, bytes, i % 10 == 0 ? 300 : 30));
}

// Texts of up to 255 bytes with the most tokens the plain forms allow: one for each byte, and
// the zero of each sign that opens an operand.
TEST(RecordedResults, DenseTokens) {
  Recorded record("dense.txt");
  static constexpr std::string_view kPieces[] = {"1", "1", "1", "(-1)", "(+1)", "(-(-1))", "-1"};
  std::mt19937 random(31);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  for (int i = 0; i < 400; ++i) {
    std::string text = i % 2 == 0 ? "-1" : "(-1)";
    for (;;) {
      std::string next(1, i % 3 == 0 ? '*' : '+');
      next += kPieces[piece(random)];
      if (text.size() + next.size() > 255) break;
      text += next;
    }
    text.append(255 - text.size(), '1');  // the last number takes what is left
    record(text);
  }
  // Every byte begins a token, and the sign at the start adds its zero: 256 tokens.
  std::string full = "-(-1";
  while (full.size() + 2 < 255) full += "+1";
  full += ")";
  ASSERT_EQ(full.size(), 255u);
  record(full);
  EXPECT_EQ(EvaluateExpression(full), (EvalResult{-124, false}));
}

// "pi" everywhere a text can hold it: as an operand, next to digits, points, blanks, exponent
// signs and names, in groups, and so often that the written-out text passes 255 bytes.
TEST(RecordedResults, Pi) {
  Recorded record("pi.txt");
  static constexpr std::string_view kPieces[] = {
      "pi", "pi", "pi", "p", "i", "2", ".", "E",   " ",   "+",           "-",
      "*",  "/",  "^",  "(", ")", "(", ")", "sin", "exp", "\xB4\xD7\xB0"};
  std::mt19937 random(29);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  for (int i = 0; i < 6000; ++i) {
    std::string text;
    const int pieces = i % 20 == 0 ? 130 : 1 + i % 12;
    for (int k = 0; k < pieces; ++k) text += kPieces[piece(random)];
    record(text);
  }
  for (const char* text : {"pi", "-pi", "2pi", "pi2", "pi 2", "2 pi", "pi.5", "piE2", "pi(1)",
                           "(pi)", "spin(1)", "pi^2*pi", "exp(pi/10)", "pi)", "pipi"}) {
    record(text);
  }
  // Sums of pi that reach the cut once written out, and pass it.
  for (std::string sum = "pi"; sum.size() < 255; sum += "+pi") {
    record(sum);
    record("1" + sum + "*2");
  }
}

// A "-" is taken as the addition of its term negated with the term's first factor; the steps
// where the sign does not simply follow are these: powers of the first factor, 0/0, zeros.
TEST(RecordedResults, SubtractedTerms) {
  Recorded record("subtracted.txt");
  for (const char* text :
       {"5-2^2",    "5--2^2",         "5-2^3^2",   "5-2^2*3",   "5-3*2^2",
        "5-2^-2",   "-2^2",           "(-2^2)",    "5-(2)^2",   "5-sin(30)^2",
        "5-(-8)~3", "5-8~3*2",        "5-0/0",     "5--0/0",    "5-0*3/0",
        "5-4%2/0",  "0/0-0/0",        "5-0/0*3",   "5-3/0",     "5-3%0",
        "5-7%3",    "5--7%3*2",       "0-0",       "(0-0)*-1",  "-0",
        "(-0)*-1",  "0-(0)*-1",       "1-1",       "1-1*1",     "-(0)",
        "2-1E4000", "-1E4000*1E4000", "5-2^2-3^3", "5-2^2+3^2", "1-(2-(3-4^2)^2)"}) {
    record(text);
  }
}

// Squares and cubes are taken without Power: signs, zeros, ones, overflow and underflow.
TEST(RecordedResults, SquaresAndCubes) {
  Recorded record("powers.txt");
  for (const char* text :
       {"3^2",        "3^3",         "(-3)^2",    "(-3)^3",    "2*-3^3",      "2*-0^3",
        "0^2",        "0^3",         "1^3",       "1.5^3",     "2^2^3",       "2^--2",
        "2^-2",       "3^2.0",       "3 ^ 3",     "1E2500^2",  "1E1700^3",    "-1E1700^3*1",
        "1/1E2500^2", "1/-1E1700^3", "1E-2500^2", "1E-1700^3", "(1+1E-19)^2", "2^3~2",
        "5-(2)^3",    "sin(30)^3"}) {
    record(text);
  }
}

// The common forms of a number, read on their own, at each edge where the number reader takes
// over: the count of digits, the point, the exponent's signs and digits, the token's 20 bytes,
// the exact powers of ten, and what ends a number; each alone, in a row's parentheses and in a
// product.
TEST(RecordedResults, CommonNumbers) {
  Recorded record("numbers.txt");
  static constexpr const char* kNumbers[] = {
      // Digits and the point; 18, 19 and 20 digits, and 2^63 near by.
      "0", "7", "5.", ".5", ".", "0.0", "123456789012345678", "1234567890123456789",
      "9223372036854775807", "9223372036854775808", "9999999999999999999", "12345678901234567890",
      "1234567890.12345678", "1234567890.123456789", "00000000000000000001",
      // The exponent's signs and digits, and the exact powers of ten.
      "1.5E+3", "1.5E-3", "1.5E3", "1.5D3", "1.5E+++3", "1.5E+-3", "1.5E-+3", "1.5E--3", "1.5E+",
      "1.5D", "1E+0027", "1E+0028", "1E-0027", "1.5E-26", "1.5E-27", "0.000000000000000001E+9",
      "1E+00005", "0E+5",
      // 20 and 21 bytes as the token's text.
      "12345678901234.5E+10", "123456789012345.5E+10",
      // What goes on with a number, or ends it.
      "1.2.3", "1E+2.5", "1E+2E+3", "1 2", "1E+ 2", "1,234.5", "2pi"};
  for (const std::string n : kNumbers) {
    for (const std::string& text :
         {n, "(" + n + ")", "(      " + n + ")", n + "*2", "2/" + n, "-" + n + "^2", n + "+1E+0"}) {
      record(text);
    }
  }
}

// Runs of operators, letters and parentheses in every arrangement the reading distinguishes: a
// closing before or after the operator, an operator after an opening, letters that name no
// function or stand before no "(", a run that begins the text, and runs past their 20 bytes.
TEST(RecordedResults, OperatorRuns) {
  Recorded record("runs.txt");
  static constexpr const char* kRuns[] = {
      "+",          "-",     "*",      "/",       "^",      "~",    "%",   "*-",
      "*+-",        "*/",    "+)",     ")+",      ")*(",    ")+(",  "+)(", "*x",
      "*x+",        "*sqrt", "(",      "((",      "*(",     "*((",  "*(*", "+(*",
      "*sqrt(",     "sqrt(", "sqrt(*", "*sqrt(x", ")sqrt(", "x(",   "*x(", "*sqrt((",
      "*abs(sqrt(", ")-(",   "-)*-(",  "))+((",   "(x)",    "*(x)", "(*)", ")(",
      "*-sqrt(",    "+()",   "sin(-",  "*(-",     "*((-",   ")2("};
  static constexpr const char* kOperands[] = {"2", "(3)", "-4", "()", "pi", "(1+2)"};
  for (const char* run : kRuns) {
    for (const char* a : kOperands) {
      for (const char* b : kOperands) {
        const std::string r = run;
        record(std::string(a) + r + b);
        record("(" + std::string(a) + r + b + ")");
        record(std::string(a) + r + b + ")");
        record("(" + std::string(a) + r + b);
        record(r + b);
        record(r);
        record(std::string(a) + r);
      }
    }
    record(std::string(24, run[0]) + "7" + std::string(24, ')'));
    record("7" + std::string(30, run[0]) + "(7)");
  }
}

}  // namespace
}  // namespace pelmix
