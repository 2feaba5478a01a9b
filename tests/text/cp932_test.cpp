#include "text/cp932.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/fixed_text.h"

namespace pelmix {
namespace {

TEST(Cp932, ConvertsBothWays) {
  struct Case {
    std::string sjis;
    std::string utf8;
  };
  const Case cases[] = {
      {"", ""},
      {"menu\\~.bat", "menu\\~.bat"},                     // ASCII as it is, "\" and "~" too
      {Bytes({0x82, 0xA0}), "\xE3\x81\x82"},              // あ
      {Bytes({0xB1, 0xDF}), "\xEF\xBD\xB1\xEF\xBE\x9F"},  // half-width ｱ ﾟ
      {Bytes({0x95, 0x5C}) + "x", "\xE8\xA1\xA8x"},       // 表: a "\" as second byte
      {Bytes({0x87, 0x40}), "\xE2\x91\xA0"},              // ① from NEC's row 13
      {Bytes({0x81, 0x60}), "\xEF\xBD\x9E"},              // the wave dash as CP932 has it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp932ToUtf8(c.sjis), c.utf8) << testing::PrintToString(c.sjis);
    EXPECT_EQ(Utf8ToCp932(c.utf8), c.sjis) << testing::PrintToString(c.utf8);
  }
}

TEST(Cp932, NothingWhenSomeByteDoesNotConvert) {
  for (const std::string& sjis : {Bytes({0x82}), "ab" + Bytes({0x82, 0x20}), Bytes({0xFD})})
    EXPECT_EQ(Cp932ToUtf8(sjis), std::nullopt) << testing::PrintToString(sjis);
  for (const std::string& utf8 :
       {std::string("caf\xC3\xA9"), std::string("\xE3\x81"), std::string("\xF0\x9F\x98\x80")})
    EXPECT_EQ(Utf8ToCp932(utf8), std::nullopt) << testing::PrintToString(utf8);
  // A failure leaves nothing behind for the next conversion.
  EXPECT_EQ(Utf8ToCp932("\xE3\x81"), std::nullopt);
  EXPECT_EQ(Utf8ToCp932("\xE3\x81\x82"), Bytes({0x82, 0xA0}));
}

TEST(Cp932, LongTextsConvertWhole) {
  std::string sjis, utf8;
  for (int i = 0; i < 1000; ++i) {
    sjis += Bytes({0x82, 0xA0});
    utf8 += "\xE3\x81\x82";
  }
  EXPECT_EQ(Cp932ToUtf8(sjis), utf8);
  EXPECT_EQ(Utf8ToCp932(utf8), sjis);
}

}  // namespace
}  // namespace pelmix
