/*
 * Holds the UTF-8 encoder, the decoder and their helpers to exact bytes, lengths and code points.
 * Tables cover the edges of the encoding in each direction, and a loop over the scalar values then
 * checks that both directions agree. Ill-formed input has fixed results too: its length decides
 * where reading resumes, and NextCodePoint must stop at the same places.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/fixed_text.h"

namespace pelmix {
namespace {

using Kind = Utf8Char::Kind;

TEST(Utf8, EncodesEachLengthAndReplacesWhatIsNoCharacter) {
  struct Case {
    char32_t cp;
    std::string bytes;
  };
  // Rows sit on both sides of a change in length: 0x7F takes one byte and 0x80 two. The NUL row
  // builds its string by count, because a plain "\0" literal would convert to an empty string.
  const Case cases[] = {
      {0x00, std::string(1, '\0')},
      {0x7F, Bytes({0x7F})},
      {0x80, Bytes({0xC2, 0x80})},
      {0x7FF, Bytes({0xDF, 0xBF})},
      {0x800, Bytes({0xE0, 0xA0, 0x80})},
      {0x3042, Bytes({0xE3, 0x81, 0x82})},
      {0xFFFF, Bytes({0xEF, 0xBF, 0xBF})},
      {0x10000, Bytes({0xF0, 0x90, 0x80, 0x80})},
      {0x10FFFF, Bytes({0xF4, 0x8F, 0xBF, 0xBF})},
      {0xD800, Bytes({0xEF, 0xBF, 0xBD})},  // surrogates and values past U+10FFFF: U+FFFD
      {0xDFFF, Bytes({0xEF, 0xBF, 0xBD})},
      {0x110000, Bytes({0xEF, 0xBF, 0xBD})},
  };
  for (const Case& c : cases) {
    // Starting from x shows that AppendUtf8 keeps what the string already holds.
    std::string out = "x";
    AppendUtf8(out, c.cp);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<unsigned>(c.cp);
    EXPECT_EQ(Utf8(c.cp), c.bytes) << std::hex << static_cast<unsigned>(c.cp);
  }
}

TEST(Utf8, DecodesWellFormedAndTakesIllFormedBytesAsTheirLongestValidStart) {
  struct Case {
    std::string bytes;
    Kind kind;
    char32_t cp;  // for kValid
    // Counts for bad input too: E3 81 41 gives 2, so reading resumes at 41 and the A is kept.
    std::size_t length;
  };
  // Some leads narrow the second byte: E0 needs A0 or more, ED at most 9F, F0 at least 90, F4 at
  // most 8F. A second byte outside that is not part of the valid start, so E0 9F BF has length 1,
  // not 3.
  const Case cases[] = {
      {"A!", Kind::kValid, 'A', 1},
      {Bytes({0xC2, 0x80}), Kind::kValid, 0x80, 2},
      {Bytes({0xDF, 0xBF, 0x41}), Kind::kValid, 0x7FF, 2},
      {Bytes({0xE0, 0xA0, 0x80}), Kind::kValid, 0x800, 3},
      {Bytes({0xED, 0x9F, 0xBF}), Kind::kValid, 0xD7FF, 3},
      {Bytes({0xEE, 0x80, 0x80}), Kind::kValid, 0xE000, 3},
      {Bytes({0xF0, 0x90, 0x80, 0x80}), Kind::kValid, 0x10000, 4},
      {Bytes({0xF4, 0x8F, 0xBF, 0xBF}), Kind::kValid, 0x10FFFF, 4},
      {Bytes({0x80}), Kind::kInvalid, 0, 1},                    // a continuation byte alone
      {Bytes({0xC0, 0xAF}), Kind::kInvalid, 0, 1},              // overlong "/"
      {Bytes({0xC1, 0xBF}), Kind::kInvalid, 0, 1},              // overlong
      {Bytes({0xE0, 0x9F, 0xBF}), Kind::kInvalid, 0, 1},        // overlong
      {Bytes({0xED, 0xA0, 0x80}), Kind::kInvalid, 0, 1},        // a surrogate
      {Bytes({0xF0, 0x8F, 0xBF, 0xBF}), Kind::kInvalid, 0, 1},  // overlong
      {Bytes({0xF4, 0x90, 0x80, 0x80}), Kind::kInvalid, 0, 1},  // past U+10FFFF
      {Bytes({0xF5, 0x80, 0x80, 0x80}), Kind::kInvalid, 0, 1},
      {Bytes({0xFF}), Kind::kInvalid, 0, 1},
      {Bytes({0xE3, 0x41}), Kind::kInvalid, 0, 1},              // cut by an ASCII byte
      {Bytes({0xE3, 0x81, 0x41}), Kind::kInvalid, 0, 2},        // after two bytes
      {Bytes({0xF0, 0x90, 0x80, 0xE3}), Kind::kInvalid, 0, 3},  // by the next lead
      {Bytes({0xE3}), Kind::kIncomplete, 0, 1},                 // the text ends first
      {Bytes({0xE3, 0x81}), Kind::kIncomplete, 0, 2},
      {Bytes({0xF0, 0x90, 0x80}), Kind::kIncomplete, 0, 3},
      {Bytes({0xF0, 0x80}), Kind::kInvalid, 0, 1},  // could never be finished
  };
  for (const Case& c : cases) {
    const Utf8Char d = DecodeUtf8(c.bytes);
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.codePoint, c.kind == Kind::kValid ? c.cp : 0xFFFD);
  }
  // A loop that steps by length must test for the end itself, since empty text gives 0.
  EXPECT_EQ(DecodeUtf8("").length, 0u);
}

TEST(Utf8, EveryScalarValueRoundTrips) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Surrogates encode as U+FFFD and cannot round-trip, so the loop goes from 0xD7FF straight to
    // 0xE000.
    if (cp == 0xD800) cp = 0xE000;
    const std::string bytes = Utf8(cp);
    const Utf8Char d = DecodeUtf8(bytes);
    ASSERT_TRUE(d.kind == Kind::kValid && d.codePoint == cp && d.length == bytes.size())
        << std::hex << static_cast<unsigned>(cp);
  }
}

TEST(Utf8, NextCodePointStepsOverIllFormedBytes) {
  // Splits into a, E3 81 82, FF, E3 81, b and E3. The cut-off E3 81 comes back as one nullopt, not
  // two.
  const std::string s = "a" + Bytes({0xE3, 0x81, 0x82, 0xFF, 0xE3, 0x81}) + "b" + Bytes({0xE3});
  const std::optional<char32_t> expected[] = {'a',          0x3042, std::nullopt,
                                              std::nullopt, 'b',    std::nullopt};
  const std::size_t ends[] = {1, 4, 5, 7, 8, 9};
  std::size_t i = 0;
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    EXPECT_EQ(NextCodePoint(s, i), expected[k]) << k;
    EXPECT_EQ(i, ends[k]) << k;
  }
  // The end also gives nullopt but leaves i alone, so only comparing i with the size tells it from
  // an ill-formed byte.
  EXPECT_EQ(NextCodePoint(s, i), std::nullopt);
  EXPECT_EQ(i, s.size());
}

TEST(Utf8, IsUtf8OnlyWhenEveryByteBelongsToACharacter) {
  EXPECT_TRUE(IsUtf8(""));
  EXPECT_TRUE(IsUtf8("menu.bat"));
  EXPECT_TRUE(IsUtf8(Bytes({0xE3, 0x83, 0xA1, 0xF0, 0x9F, 0x98, 0x80})));
  EXPECT_FALSE(IsUtf8(Bytes({0x83, 0x81, 0x83, 0x6A})));  // Shift-JIS
  EXPECT_FALSE(IsUtf8(Bytes({0xC0, 0xAF})));
  EXPECT_FALSE(IsUtf8("ok" + Bytes({0xE3, 0x83})));
}

TEST(Utf8, PrintableUtf8LeavesNoControlCode) {
  // One ? replaces a whole control character, not each of its bytes: C2 9B is U+009B and gives a
  // single ?.
  const struct {
    std::string given, shown;
  } cases[] = {
      {"MENU\\表\\", "MENU\\表\\"}, {"a\x1b[2Jb", "a?[2Jb"},
      {"\x07\x7f\t", "???"},        {"\xc2\x9bH", "?H"},  // CSI as one C1 character
      {"\xc2\xa0", "\xc2\xa0"},                           // the first character past C1
      {"\x95\x5c", "?\\"},                                // Shift-JIS is not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableUtf8(c.given), c.shown) << c.given;
}

}  // namespace
}  // namespace pelmix
