#include "console/glyphs.h"

#include <gtest/gtest.h>

#include "text/fixed_text.h"

namespace pelmix {
namespace {

Cell Single(std::uint8_t b) { return Cell{CellKind::kSingle, b, 0, {}}; }
Cell Pair(CellKind kind, unsigned code) {
  return Cell{kind, static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code), {}};
}

TEST(CellGlyph, OneByteCodes) {
  struct Case {
    std::uint8_t byte;
    const char* glyph;
  } cases[] = {
      {'A', "A"},   {0x20, " "}, {0xB1, "ｱ"},  // half-width katakana
      {0xA1, "｡"},  {0xDF, "ﾟ"}, {0x00, " "},  // graphic codes
      {0x1B, "␛"},  {0x0D, "␍"}, {0x95, "─"}, {0xF1, "円"},
      {0xFC, "\\"}, {0x7F, " "}, {0x81, "▂"},  // a lone lead byte keeps its one-byte glyph
  };
  for (const Case& c : cases) EXPECT_EQ(CellGlyph(Single(c.byte)), c.glyph) << int{c.byte};
}

TEST(CellGlyph, DoubleByteCodes) {
  struct Case {
    CellKind kind;
    unsigned code;
    const char* glyph;
  } cases[] = {
      {CellKind::kNarrowPair, 0x864F, "┌"},  // frame codes of row 11
      {CellKind::kNarrowPair, 0x8643, "─"},
      {CellKind::kNarrowPair, 0x8660, "┝"},
      {CellKind::kNarrowPair, 0x8698, "《"},
      {CellKind::kNarrowPair, 0x8699, "》"},
      {CellKind::kNarrowPair, 0x85A3, "･"},  // directory frame
      {CellKind::kNarrowPair, 0x8541, "\""},
      {CellKind::kNarrowPair, 0x857F, "\xEF\xBF\xBD"},  // unassigned: placeholder
      {CellKind::kLeftHalf, 0x82A0, "あ"},              // CP932
      {CellKind::kLeftHalf, 0x8A6D, "確"},
      {CellKind::kLeftHalf, 0x8740, "①"},   // NEC special characters of CP932
      {CellKind::kLeftHalf, 0x86A2, "─"},   // two-cell box codes
      {CellKind::kLeftHalf, 0x869F, " "},   // blank in the character ROM
      {CellKind::kLeftHalf, 0x8220, "〓"},  // no such character
      {CellKind::kRightHalf, 0x82A0, ""},   // covered by the wide left half
      {CellKind::kRightHalf, 0x86A2, "─"},  // the arm goes on
      {CellKind::kRightHalf, 0x86A3, "━"},
      {CellKind::kRightHalf, 0x86AE, "─"},  // ┌ joins to the right
      {CellKind::kRightHalf, 0x86B2, " "},  // ┐ does not
      {CellKind::kRightHalf, 0x8740, " "},  // a narrow glyph in two cells
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellGlyph(Pair(c.kind, c.code)), c.glyph) << std::hex << c.code;
  }
}

TEST(CellGlyph, NeverGivesControlCharacters) {
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; trail += (lead >= 0x81 ? 1 : 256)) {
      for (CellKind kind :
           {CellKind::kSingle, CellKind::kNarrowPair, CellKind::kLeftHalf, CellKind::kRightHalf}) {
        Cell cell{kind, static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail), {}};
        std::string g = CellGlyph(cell);
        for (unsigned char ch : g) ASSERT_TRUE(ch >= 0x20 && ch != 0x7F) << lead << " " << trail;
        if (kind != CellKind::kRightHalf) {
          ASSERT_FALSE(g.empty());
        }
      }
    }
  }
}

TEST(CertainColumns, OnlyWhereEveryTerminalAgrees) {
  const struct {
    const char* glyph;
    int columns;
  } cases[] = {
      {"A", 1},    {"ｱ", 1}, {"あ", 2}, {"ﾟC", 2},      {"＊", 2},
      {"℃", 0},    {"─", 0}, {"°", 0},  {"ｶ\u3099", 0},  // ambiguous, combining
      {"\x80", 0}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CertainColumns(c.glyph), c.columns) << c.glyph;
}

// Each stand-in of a two-cell character takes two columns in every terminal; characters that
// fonts have stay as they are.
TEST(TwoColumnStandIn, ForTheSymbolsThatFontsLack) {
  EXPECT_EQ(TwoColumnStandIn(CellGlyph(Pair(CellKind::kLeftHalf, 0x818E))), "ﾟC");  // ℃
  for (int trail = 0x40; trail <= 0xFC; ++trail) {
    const std::string glyph = CellGlyph(Pair(CellKind::kLeftHalf, 0x8100 + trail));
    const std::string_view standIn = TwoColumnStandIn(glyph);
    if (standIn.empty()) continue;
    EXPECT_EQ(CertainColumns(glyph), 0) << glyph;
    EXPECT_EQ(CertainColumns(standIn), 2) << glyph;
  }
  for (const char* kept : {"★", "→", "α", "あ", "A"}) EXPECT_EQ(TwoColumnStandIn(kept), "");
}

// Whole texts between Shift-JIS and UTF-8, as the screen shows them: NEC's own codes from its
// tables, and back to them where CP932 has no code of its own; the offset of what fails.
TEST(TextConversion, ShiftJisAndUtf8AsTheScreenShowsThem) {
  const struct {
    std::string sjis, utf8, back;
  } cases[] = {
      {"rem \x95\x5C\t\x1A", "rem 表\t\x1A", "rem \x95\x5C\t\x1A"},  // controls stay
      {"\xB1\xB2", "ｱｲ", "\xB1\xB2"},                                // half-width kana
      {Bytes({0x86, 0x47}), "┄", Bytes({0x86, 0x47})},  // only NEC has it: back to NEC's code
      {Bytes({0x86, 0xA2}), "─", Bytes({0x84, 0x9F})},  // CP932 has it: its own code
      {Bytes({0x85, 0x60}), "A", "A"},
  };
  for (const auto& c : cases) {
    const TextConversion toUtf8 = ShiftJisToUtf8(c.sjis);
    ASSERT_TRUE(toUtf8.ok) << c.utf8;
    EXPECT_EQ(toUtf8.text, c.utf8);
    const TextConversion back = Utf8ToShiftJis(toUtf8.text);
    ASSERT_TRUE(back.ok) << c.utf8;
    EXPECT_EQ(back.text, c.back) << c.utf8;
  }
  const struct {
    std::string text;
    bool fromSjis;
    std::size_t failedAt;
  } failures[] = {
      {"ab\x80", true, 2},                   // no character
      {"ab\xA0", true, 2},                   // no character
      {"a\x82", true, 1},                    // a lead byte at the end
      {"a" + Bytes({0x81, 0xAD}), true, 1},  // a code without a character
      {"a\xE2\x82\xAC"
       "b",
       false, 1},  // the euro sign: not in CP932
      {"ab\xF0\x9F\x98\x80", false, 2},
      {"\xE8\xA1\xA8\xFF", false, 3},  // not UTF-8
  };
  for (const auto& f : failures) {
    const TextConversion c = f.fromSjis ? ShiftJisToUtf8(f.text) : Utf8ToShiftJis(f.text);
    EXPECT_FALSE(c.ok) << f.text;
    EXPECT_EQ(c.failedAt, f.failedAt) << f.text;
  }
}

}  // namespace
}  // namespace pelmix
