/*
 * Checks IsWideCodePoint where its answer changes: at the first and last code point of a wide
 * range and at the neighbours just outside, so a bound that is off by one fails a row.
 */
#include "text/wide.h"

#include <gtest/gtest.h>

namespace pelmix {
namespace {

TEST(IsWideCodePoint, BothSidesOfEveryRange) {
  struct Case {
    char32_t cp;
    bool wide;
  };
  // Two false rows can span a gap as small as 0x303F and 0x3040, while 0x33FF and 0x3400 are both
  // wide because two ranges touch there. 0xFF61 is narrow since the half-width forms begin in the
  // middle of that block.
  const Case cases[] = {
      {0x0041, false},  {0x10FF, false},  {0x1100, true},  {0x115F, true},   // Hangul Jamo
      {0x1160, false},  {0x2E7F, false},  {0x2E80, true},  {0x303E, true},   // CJK radicals
      {0x303F, false},  {0x3040, false},  {0x3041, true},  {0x33FF, true},   // kana, CJK compat
      {0x3400, true},   {0x4DBF, true},   {0x4DC0, false}, {0x4DFF, false},  // extension A
      {0x4E00, true},   {0x9FFF, true},   {0xA000, true},  {0xA4CF, true},   // ideographs, Yi
      {0xA4D0, false},  {0xABFF, false},  {0xAC00, true},  {0xD7A3, true},   // Hangul
      {0xD7A4, false},  {0xF8FF, false},  {0xF900, true},  {0xFAFF, true},   // compatibility
      {0xFB00, false},  {0xFE2F, false},  {0xFE30, true},  {0xFE4F, true},   // compat forms
      {0xFE50, false},  {0xFEFF, false},  {0xFF00, true},  {0xFF60, true},   // full-width
      {0xFF61, false},  {0xFFDF, false},  {0xFFE0, true},  {0xFFE6, true},   // full-width signs
      {0xFFE7, false},  {0x1FFFF, false}, {0x20000, true}, {0x2FFFD, true},  // plane 2
      {0x2FFFE, false}, {0x2FFFF, false}, {0x30000, true}, {0x3FFFD, true},  // plane 3
      {0x3FFFE, false}, {0x40000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsWideCodePoint(c.cp), c.wide) << std::hex << static_cast<unsigned>(c.cp);
}

}  // namespace
}  // namespace pelmix
