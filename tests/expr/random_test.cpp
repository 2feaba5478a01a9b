// Random input: the evaluator and the formatter end, stay finite and within their texts, and
// the optimised replacement agrees with the plain restart-from-the-first-byte loop.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "expr/expr.h"
#include "expr/internals.h"
#include "support/random_text.h"

namespace pelmix {
namespace {

using testing::RandomText;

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
  // Bytes that matter to the tokenizer, with a few that it skips and the error marker's.
  const std::string alphabet = std::string("0123456789..+-*/%^~()()((sincoqrtaElxDpi ,e") +
                               std::string("\xB4\xD7\xB0\x81\x40\t", 6);
  const char* formatSpecs[] = {"F10.2", "f8.3", "F12,2", "F",  "F.2",    "E3",  "e",      "E05+",
                               "F5.0-", "",     "X",     "F,", "F60.40", "e20", "F+10.-3"};
  for (int i = 0; i < 4000; ++i) {
    const std::string text = RandomText(random, alphabet, i % 8 == 0 ? 300 : 40);
    const long double result = EvaluateExpression(text);
    const bool flag = EvalErrorFlag;
    ASSERT_TRUE(std::isfinite(result)) << text;
    // Nothing carries over from one evaluation to the next.
    ASSERT_EQ(EvaluateExpression(text), result) << text;
    ASSERT_EQ(EvalErrorFlag, flag) << text;
    for (const char* formatSpec : formatSpecs) {
      const Text<50> shown = FormatNumber(result, formatSpec);
      if (flag) {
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
  EvalErrorFlag = false;
  for (int i = 0; i < 4000; ++i) {
    long double x = std::pow(10.0L, static_cast<long double>(exponent(random)));
    if (sign(random)) x = -x;
    // The exponent form with 14 decimals keeps 15 significant digits.
    const Text<50> e = FormatNumber(x, "e14");
    const long double m = ParseReal(e.view().substr(0, e.view().find('E')));
    const long double back =
        m * std::pow(10.0L, ParseWhole(e.view().substr(e.view().find('E') + 1)));
    ASSERT_NEAR(static_cast<double>(back / x), 1.0, 1e-14) << e.str();
    // The fixed form with grouping, read without its commas, is x to its last decimal.
    const Text<50> f = FormatNumber(x, "F30,4");
    std::string plain;
    for (char c : f.view()) {
      if (c != ',' && c != ' ') plain += c;
    }
    const long double unit = 1e-4L;
    ASSERT_LE(std::fabs(ParseReal(plain) - x), unit / 2 + std::fabs(x) * 1e-17L) << f.str();
  }
}

}  // namespace
}  // namespace pelmix
