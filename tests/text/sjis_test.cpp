#include "text/sjis.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmix {
namespace {

TEST(SjisLeadByte, BoundariesOfBothRanges) {
  for (int b : {0x81, 0x9F, 0xE0, 0xFC, 0x88, 0xEA}) EXPECT_TRUE(SjisLeadByte(b)) << b;
  for (int b : {0x00, 0x40, 0x7F, 0x80, 0xA0, 0xB4, 0xDF, 0xFD, 0xFE, 0xFF})
    EXPECT_FALSE(SjisLeadByte(b)) << b;
}

TEST(SjisTrailByte, BoundariesOfBothRanges) {
  for (int b : {0x40, 0x7E, 0x80, 0xFC}) EXPECT_TRUE(SjisTrailByte(b)) << b;
  for (int b : {0x00, 0x3F, 0x7F, 0xFD, 0xFF}) EXPECT_FALSE(SjisTrailByte(b)) << b;
}

TEST(SjisLeadIndex, NumbersTheLeadBytesWithoutGaps) {
  int next = 0;
  for (int b = 0; b < 256; ++b) {
    if (!SjisLeadByte(b)) continue;
    EXPECT_EQ(SjisLeadIndex(b), next) << b;
    ++next;
  }
  EXPECT_EQ(next, kSjisLeadBytes);
}

TEST(DisplayWidth, CountsCells) {
  struct Case {
    std::string text;
    int cells;
  };
  const Case cases[] = {
      {"", 0},
      {Bytes({0x82}), 1},        // a lone lead byte in a one-byte text
      {Bytes({0x86, 0x43}), 1},  // frame code: one cell
      {Bytes({0x82, 0xA0}), 2},  // hiragana
      {Bytes({0x86, 0xA2}), 2},  // two-cell box code above 0x869E
      {Bytes({0x61, 0x82}), 3},  // a final lead byte counts two
      {Bytes({0x85, 0x40, 0x85, 0xFC}), 2},
      {Bytes({0x86, 0x9E, 0x86, 0x9F}), 3},
      {Bytes({0x85, 0x3F}), 2},                          // below the one-cell range
      {Bytes({0x85, 0xFD, 0x86, 0x3F, 0x86, 0x40}), 5},  // no trail bytes between the two rows
      {"ab" + Bytes({0xB1, 0xB2}), 4},                   // half-width katakana are single bytes
      {Bytes({0x88, 0x9F}) + "x" + Bytes({0x81, 0x40}), 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DisplayWidth(c.text), c.cells) << testing::PrintToString(c.text);
}

TEST(TrimRight, RemovesBothKindsOfBlank) {
  EXPECT_EQ(TrimRight("   "), "");
  EXPECT_EQ(TrimRight(Bytes({0x81, 0x40, 0x20, 0x81, 0x40})), "");
  EXPECT_EQ(TrimRight(Bytes({0x61, 0x62, 0x81, 0x40, 0x20})), "ab");
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(TrimRight(""), "");
  // Bytes only: the 0x81 0x40 that ends 0x88 0x81 0x40 goes although 0x81 is a trail byte.
  EXPECT_EQ(TrimRight(Bytes({0x88, 0x81, 0x40})), Bytes({0x88}));
  // A lone 0x40 after a non-0x81 byte stays.
  EXPECT_EQ(TrimRight(Bytes({0x82, 0x40})), Bytes({0x82, 0x40}));
}

TEST(DropPrefixTrimLeft, SkipsFourBytesThenBlanks) {
  EXPECT_EQ(DropPrefixTrimLeft(Bytes({0x61, 0x62, 0x63, 0x64, 0x81, 0x40, 0x20, 0x78})), "x");
  EXPECT_EQ(DropPrefixTrimLeft("abc"), "");
  EXPECT_EQ(DropPrefixTrimLeft("abcd"), "");
  EXPECT_EQ(DropPrefixTrimLeft("rem    "), "");
  EXPECT_EQ(DropPrefixTrimLeft("rem menu  text "), "menu  text ");
  // The prefix is four bytes even when it splits a double-byte character.
  EXPECT_EQ(DropPrefixTrimLeft(Bytes({0x61, 0x62, 0x63, 0x82, 0xA0, 0x61})), Bytes({0xA0, 0x61}));
}

TEST(LastCharPos, FindsTheLastByte) {
  EXPECT_EQ(LastCharPos('\\', "A:\\DIR\\SUB"), 7);
  EXPECT_EQ(LastCharPos('\\', "A:\\DIR\\SUB\\"), 11);
  EXPECT_EQ(LastCharPos('\\', "ABC"), 0);
  EXPECT_EQ(LastCharPos('\\', ""), 0);
  EXPECT_EQ(LastCharPos('\\', "\\"), 1);
  // Bytes only: the trail byte 0x5C of 0x95 0x5C counts.
  EXPECT_EQ(LastCharPos('\\', "A\\" + Bytes({0x95, 0x5C}) + "B"), 4);
}

// The box characters as the character table lists them: source trail byte, resulting code.
TEST(ConvertBoxChars, EveryTableEntry) {
  const int table[32][2] = {{0x9F, 0x86A2}, {0xA0, 0x86A4}, {0xA1, 0x86AE}, {0xA2, 0x86B2},
                            {0xA3, 0x86BA}, {0xA4, 0x86B6}, {0xA5, 0x86BE}, {0xA6, 0x86CE},
                            {0xA7, 0x86C6}, {0xA8, 0x86D6}, {0xA9, 0x86DE}, {0xAA, 0x86A3},
                            {0xAB, 0x86A5}, {0xAC, 0x86B1}, {0xAD, 0x86B5}, {0xAE, 0x86BD},
                            {0xAF, 0x86B9}, {0xB0, 0x86C5}, {0xB1, 0x86D5}, {0xB2, 0x86CD},
                            {0xB3, 0x86DD}, {0xB4, 0x86ED}, {0xB5, 0x86C2}, {0xB6, 0x86D1},
                            {0xB7, 0x86CA}, {0xB8, 0x86D9}, {0xB9, 0x86E1}, {0xBA, 0x86BF},
                            {0xBB, 0x86D2}, {0xBC, 0x86C7}, {0xBD, 0x86DA}, {0xBE, 0x86E4}};
  for (const auto& row : table) {
    std::string in = "x" + Bytes({0x84, row[0]});
    std::string out = "x" + Bytes({row[1] >> 8, row[1] & 0xFF});
    EXPECT_EQ(ConvertBoxChars(in), out) << std::hex << row[0];
  }
}

TEST(ConvertBoxChars, EdgeCases) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {Bytes({0x84, 0x9F}), Bytes({0x84, 0x9F})},  // two bytes: unchanged
      {Bytes({0x61, 0x84, 0x9F}), Bytes({0x61, 0x86, 0xA2})},
      {Bytes({0x61, 0x62, 0x84}), Bytes({0x61, 0x62, 0x84})},  // final lone 0x84
      {Bytes({0x61, 0x84, 0x9E, 0x84, 0xBF}), Bytes({0x61, 0x84, 0x9E, 0x84, 0xBF})},
      // 0x84 as the trail byte of another character is converted too.
      {Bytes({0x88, 0x84, 0xA0}), Bytes({0x88, 0x86, 0xA4})},
      // After a replacement the scan continues behind the pair.
      {Bytes({0x84, 0x9F, 0x84, 0xA0}), Bytes({0x86, 0xA2, 0x86, 0xA4})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConvertBoxChars(c.in), c.out) << testing::PrintToString(c.in);
}

}  // namespace
}  // namespace pelmix
