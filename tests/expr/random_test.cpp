// Random input: the evaluator and the formatter end, stay finite and within their texts, give
// the recorded results, and the optimised replacement agrees with the plain
// restart-from-the-first-byte loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "expr/expr.h"
#include "expr/internals.h"
#include "support/evaluation.h"
#include "support/golden.h"
#include "support/random_text.h"

namespace pelmix {
namespace {

using testing::RandomText;

// Bytes that matter to the tokenizer, with a few that it skips and the error marker's.
const std::string kTokenizerBytes = std::string("0123456789..+-*/%^~()()((sincoqrtaElxDpi ,e") +
                                    std::string("\xB4\xD7\xB0\x81\x40\t", 6);

// The replacement loop written plainly: every search from the first byte, cut at 255 bytes.
std::string PlainReplaceAll(const std::string& pattern, const std::string& replacement,
                            std::string text) {
  text = text.substr(0, 255);  // texts hold at most 255 bytes
  if (pattern.empty()) return text;
  std::string w = text;
  for (std::size_t p; (p = w.find(pattern)) != std::string::npos;) {
    w = (w.substr(0, p) + replacement + w.substr(p + pattern.size())).substr(0, 255);
  }
  return w.empty() ? text : w;
}

TEST(RandomInput, ReplaceAllMatchesThePlainLoop) {
  std::mt19937 random(7);
  for (int i = 0; i < 5000; ++i) {
    const std::string pattern = RandomText(random, "ab0 ", 3);
    const std::string replacement = RandomText(random, "ab0 ", 4);
    if (!pattern.empty() && replacement.find(pattern) != std::string::npos) continue;
    const std::string text = RandomText(random, "ab0 ", i % 10 == 0 ? 300 : 40);
    ASSERT_EQ(ReplaceAll(pattern, replacement, text).str(),
              PlainReplaceAll(pattern, replacement, text))
        << "'" << pattern << "' -> '" << replacement << "' in '" << text << "'";
  }
}

TEST(RandomInput, ReplaceAllInMatchesReplaceAll) {
  std::mt19937 random(11);
  for (int i = 0; i < 5000; ++i) {
    // Replacements holding the pattern, empty ones and results cut at 255 bytes included.
    const std::string pattern = RandomText(random, "ab0 ", 3);
    const std::string replacement = RandomText(random, "ab0 ", i % 7 == 0 ? 90 : 4);
    const LongText text(RandomText(random, "ab0 ", i % 10 == 0 ? 255 : 40));
    const LongText expected = ReplaceAll(pattern, replacement, text);
    LongText changed = text;
    const bool found = ReplaceAllIn(changed, pattern, replacement);
    ASSERT_EQ(changed.str(), expected.str())
        << "'" << pattern << "' -> '" << replacement << "' in '" << text.str() << "'";
    ASSERT_EQ(found, FindPattern(text, pattern, 0) != std::string_view::npos);
  }
}

TEST(ReplaceAllIn, PatternAndReplacementMayLieInTheText) {
  LongText text = "ab+b";
  ReplaceAllIn(text, text.view().substr(3, 1), text.view().substr(0, 2));
  EXPECT_EQ(text.str(), "aab+ab");
  text = "xyz";
  ReplaceAllIn(text, text.view(), text.view().substr(1));
  EXPECT_EQ(text.str(), "yz");
}

TEST(RandomInput, FindPatternMatchesTheLibrarySearch) {
  std::mt19937 random(3);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomText(random, "abc", i % 2 == 0 ? 60 : 255);
    const std::string pattern = RandomText(random, "abc", 1 + i % 4);
    std::uniform_int_distribution<std::size_t> from(0, text.size() + 1);
    const std::size_t start = from(random);
    const std::size_t expected =
        pattern.empty() ? std::string_view::npos : std::string_view(text).find(pattern, start);
    ASSERT_EQ(FindPattern(text, pattern, start), expected)
        << "'" << pattern << "' in '" << text << "' from " << start;
  }
}

TEST(RandomInput, EvaluationAndFormattingStayInBounds) {
  std::mt19937 random(11);
  const char* formatSpecs[] = {"F10.2", "f8.3", "F12,2", "F",  "F.2",    "E3",  "e",      "E05+",
                               "F5.0-", "",     "X",     "F,", "F60.40", "e20", "F+10.-3"};
  for (int i = 0; i < 4000; ++i) {
    const std::string text = RandomText(random, kTokenizerBytes, i % 8 == 0 ? 300 : 40);
    const EvalResult result = EvaluateExpression(text);
    ASSERT_TRUE(std::isfinite(result.value)) << text;
    // Nothing carries over from one evaluation to the next.
    ASSERT_EQ(EvaluateExpression(text), result) << text;
    for (const char* formatSpec : formatSpecs) {
      const NumberText shown = FormatNumber(result.value, result.error, formatSpec);
      if (result.error) {
        ASSERT_EQ(shown, kErrorMarker) << text;
      } else {
        ASSERT_FALSE(shown.empty()) << text << " under " << formatSpec;
      }
    }
  }
}

TEST(RandomInput, FormattedValuesReadBackCloseToTheValue) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> exponent(-6, 17);
  std::uniform_int_distribution<int> sign(0, 1);
  for (int i = 0; i < 4000; ++i) {
    long double x = std::pow(10.0L, static_cast<long double>(exponent(random)));
    if (sign(random)) x = -x;
    // The exponent form with 14 decimals keeps 15 significant digits.
    const NumberText e = FormatNumber(x, false, "e14");
    const long double m = ParseReal(e.view().substr(0, e.view().find('E')));
    const long double back =
        m * std::pow(10.0L, ParseWhole(e.view().substr(e.view().find('E') + 1)));
    ASSERT_NEAR(static_cast<double>(back / x), 1.0, 1e-14) << e.str();
    // The fixed form with grouping, read without its commas, is x to its last decimal.
    const NumberText f = FormatNumber(x, false, "F30,4");
    std::string plain;
    for (char c : f.view()) {
      if (c != ',' && c != ' ') plain += c;
    }
    const long double unit = 1e-4L;
    ASSERT_LE(std::fabs(ParseReal(plain) - x), unit / 2 + std::fabs(x) * 1e-17L) << f.str();
  }
}

// A number in one of the forms that sheets substitute into expressions: whole, with decimals,
// grouped, in exponent notation, or in the default form with its leading blank.
std::string RandomNumber(std::mt19937& random) {
  const unsigned form = random() % 6;
  const std::string whole = std::to_string(random() % 1000000);
  const std::string decimals = std::to_string(random() % 1000);
  if (form == 0) return std::to_string(random() % 10);
  if (form == 1) return whole;
  if (form == 2) return whole + "." + decimals;
  if (form == 3) {
    const char* sign = random() % 2 == 0 ? "E+" : "E-";
    return decimals.substr(0, 1) + "." + whole + sign + std::to_string(random() % 40);
  }
  if (form == 4) {
    const std::string thousands = std::to_string(1000 + random() % 1000).substr(1);
    return "   " + std::to_string(1 + random() % 999) + "," + thousands + ".50";
  }
  std::string s = random() % 3 == 0 ? "-" : " ";
  s += std::to_string(1 + random() % 9) + ".";
  for (int k = 0; k < 14; ++k) s += static_cast<char>('0' + random() % 10);
  s += random() % 2 == 0 ? "E+" : "E-";
  // Now and then one near the ends of the real type's range.
  const unsigned range = random() % 10 == 0 ? 5000 : 40;
  const std::string exponent = std::to_string(10000 + random() % range);
  return s + exponent.substr(1);
}

// A well-formed expression: numbers, pi, the operators with signs after them, groups and named
// functions (and one name that is none of them) up to depth levels deep.
std::string RandomExpression(std::mt19937& random, int depth) {
  static constexpr const char* kNames[] = {"sqrt", "abs", "atan",  "cos", "sin",  "exp",  "ln",
                                           "int",  "tan", "round", "log", "asin", "acos", "foo"};
  static constexpr std::string_view kOperators = "+-*/%^~";
  std::string e = random() % 8 == 0 ? "-" : "";
  const unsigned terms = 1 + random() % 3;
  for (unsigned k = 0; k < terms; ++k) {
    if (k > 0) {
      e += kOperators[random() % kOperators.size()];
      if (random() % 6 == 0) e += '-';
    }
    const unsigned kind = depth > 0 ? random() % 6 : random() % 3;
    if (kind <= 1) {
      e += RandomNumber(random);
    } else if (kind == 2) {
      e += "pi";
    } else if (kind == 3) {
      e += "(" + RandomExpression(random, depth - 1) + ")";
    } else {
      e += kNames[random() % std::size(kNames)];
      e += "(" + RandomExpression(random, depth - 1) + ")";
    }
  }
  return e;
}

// The runs of operators read in their common form give, to the last bit, what they give read
// whole: on well-formed expressions, on the same with bytes put in, taken out or changed, or
// nested deeply (runs that just leave the common form), and on random bytes.
TEST(RandomInput, TheCommonFormOfARunReadsAsTheWholeRun) {
  const std::string bytes = kTokenizerBytes + " ()";
  const std::string runBytes = "+-- ()(";
  std::mt19937 random(23);
  for (int i = 0; i < 60000; ++i) {
    std::string text = i % 4 == 0 ? RandomText(random, kTokenizerBytes, i % 32 == 0 ? 300 : 40)
                                  : RandomExpression(random, 1 + i % 4);
    if (i % 5 == 0) {
      const std::size_t depth = 18 + random() % 12;
      const std::string open = random() % 2 == 0 ? "(" : "-(";
      std::string opening;
      for (std::size_t k = 0; k < depth; ++k) opening += open;
      text = opening + text + std::string(depth, ')');
    }
    for (unsigned edits = i % 4 == 1 ? 0 : random() % 3; edits > 0 && !text.empty(); --edits) {
      const std::size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text.insert(at, 1, bytes[random() % bytes.size()]);
          break;
        case 1:
          text.erase(at, 1);
          break;
        case 2:
          text[at] = bytes[random() % bytes.size()];
          break;
        default:
          // A run near the 20 bytes that a run keeps.
          text.insert(at, RandomText(random, runBytes, 24));
      }
    }
    const EvalResult common = EvaluateExpression(text);
    const EvalResult whole = expr::EvaluateReadingWhole(text);
    ASSERT_EQ(testing::Bits(common.value) + (common.error ? " error" : ""),
              testing::Bits(whole.value) + (whole.error ? " error" : ""))
        << testing::Escaped(text);
  }
}

// Each expression's error, value bits and text under several formats (one for a failed
// evaluation, which shows the error marker under every format), recorded once.
TEST(RandomInput, ExpressionsGiveTheRecordedResults) {
  const char* formatSpecs[] = {"",  "F",  "F10.2",  "f8.3", "F12,2",    "F.2",   "F5",
                               "E", "E3", "e",      "e14",  "E05+",     "F5.0-", "F+10.2",
                               "X", "F,", "F60.40", "e20",  "F 10 . 2", "f20,6-"};
  std::mt19937 random(17);
  std::string lines;
  for (int i = 0; i < 4000; ++i) {
    const std::string text = i % 2 == 0
                                 ? RandomText(random, kTokenizerBytes, i % 16 == 0 ? 300 : 40)
                                 : RandomExpression(random, 2);
    const EvalResult result = EvaluateExpression(text);
    lines += testing::Escaped(text) + "\t" + (result.error ? "error" : "ok") + "\t" +
             testing::Bits(result.value);
    for (int k = 0; k < (result.error ? 1 : 5); ++k) {
      const char* formatSpec = formatSpecs[(i + 4 * k) % std::size(formatSpecs)];
      lines += "\t" + testing::Escaped(formatSpec) + "=" +
               testing::Escaped(FormatNumber(result.value, result.error, formatSpec).view());
    }
    lines += "\n";
  }
  testing::ExpectGolden(lines, "expressions.txt");
}

}  // namespace
}  // namespace pelmix
