// Which key of the PC-9801 keyboard types each byte.
#include "console/keys.h"

#include <gtest/gtest.h>

#include <set>

namespace pelmix {
namespace {

TEST(Keys, EveryPrintableByteIsTypedWithTheKeyThatCarriesIt) {
  // Key by key, everything it types with and without SHIFT.
  const struct {
    const char* typed;
    int keyCode;
  } keys[] = {
      {"1!", 0x01},  {"2\"", 0x02}, {"3#", 0x03}, {"4$", 0x04}, {"5%", 0x05}, {"6&", 0x06},
      {"7'", 0x07},  {"8(", 0x08},  {"9)", 0x09}, {"0", 0x0A},  {"-=", 0x0B}, {"^~", 0x0C},
      {"\\|", 0x0D}, {"qQ", 0x10},  {"wW", 0x11}, {"eE", 0x12}, {"rR", 0x13}, {"tT", 0x14},
      {"yY", 0x15},  {"uU", 0x16},  {"iI", 0x17}, {"oO", 0x18}, {"pP", 0x19}, {"@`", 0x1A},
      {"[{", 0x1B},  {"aA", 0x1D},  {"sS", 0x1E}, {"dD", 0x1F}, {"fF", 0x20}, {"gG", 0x21},
      {"hH", 0x22},  {"jJ", 0x23},  {"kK", 0x24}, {"lL", 0x25}, {";+", 0x26}, {":*", 0x27},
      {"]}", 0x28},  {"zZ", 0x29},  {"xX", 0x2A}, {"cC", 0x2B}, {"vV", 0x2C}, {"bB", 0x2D},
      {"nN", 0x2E},  {"mM", 0x2F},  {",<", 0x30}, {".>", 0x31}, {"/?", 0x32}, {"_", 0x33},
      {" ", 0x34},
  };
  std::set<int> seen;
  for (const auto& key : keys) {
    for (const char* c = key.typed; *c != '\0'; ++c) {
      const auto byte = static_cast<std::uint8_t>(*c);
      EXPECT_EQ(KeyCodeOfByte(byte), key.keyCode) << "'" << *c << "'";
      EXPECT_TRUE(seen.insert(byte).second) << "'" << *c << "' twice";
    }
  }
  for (int b = 0x20; b <= 0x7E; ++b) EXPECT_TRUE(seen.count(b)) << "'" << char(b) << "' missing";
}

TEST(Keys, ControlBytesAndBytesOfNoKey) {
  const struct {
    int byte;
    int keyCode;
  } cases[] = {
      // BS, TAB, RETURN and ESC have keys of their own.
      {0x08, 0x0E},
      {0x09, 0x0F},
      {0x0D, 0x1C},
      {0x1B, 0x00},
      // Other control bytes: CTRL and a letter key (A, J, Z).
      {0x01, 0x1D},
      {0x0A, 0x23},
      {0x1A, 0x29},
      // No key types these.
      {0x00, kKeyCodeUnknown},
      {0x1C, kKeyCodeUnknown},
      {0x1F, kKeyCodeUnknown},
      {0x7F, kKeyCodeUnknown},
      {0x80, kKeyCodeUnknown},
      {0xA1, kKeyCodeUnknown},
      {0xFF, kKeyCodeUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyCodeOfByte(static_cast<std::uint8_t>(c.byte)), c.keyCode) << c.byte;
  }
}

TEST(Keys, HeldKeySenseOfBsAndDel) {
  EXPECT_EQ(KeyGroup(kKeyBs), 1);
  EXPECT_EQ(KeyMask(kKeyBs), 0x40);
  EXPECT_EQ(KeyGroup(kKeyDel), 7);
  EXPECT_EQ(KeyMask(kKeyDel), 0x02);
}

}  // namespace
}  // namespace pelmix
