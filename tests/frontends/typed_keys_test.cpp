// The terminal and the script type each character with the same PC-9801 key.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/keys.h"
#include "frontends/script/script.h"
#include "frontends/terminal/decoder.h"

namespace pelmix {
namespace {

TEST(TypedKeys, TerminalAndScriptAgreeOnEveryPrintableByte) {
  for (int b = 0x20; b <= 0x7E; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    InputDecoder decoder;
    std::vector<InputEvent> typed;
    DecodeInput(decoder, std::string(1, static_cast<char>(b)), 0, typed);

    char source[64];
    // The byte goes in as a hex escape, so the quote and the backslash need no special case: 0x22
    // gives type "\x22" on one line and key "\x22" on the next.
    std::snprintf(source, sizeof source, "type \"\\x%02X\"\nkey \"\\x%02X\"\n", b, b);
    script::Script s;
    std::string error;
    ASSERT_TRUE(script::ParseScript(source, s, error)) << error;
    typed.push_back(s.commands.at(0).events.at(0));
    typed.push_back(s.commands.at(1).events.at(0));

    // The script added two events, so three in all means the decoder made exactly one, at once and
    // without ExpireInput.
    ASSERT_EQ(typed.size(), 3u) << "'" << char(b) << "'";
    for (const InputEvent& e : typed) {
      EXPECT_EQ(e.kind, InputEvent::Kind::kKey);
      EXPECT_EQ(e.code, byte);
      EXPECT_EQ(e.keyCode, KeyCodeOfByte(byte)) << "'" << char(b) << "'";
      // The comparison above would also hold if KeyCodeOfByte knew no key for the byte.
      EXPECT_NE(e.keyCode, kKeyCodeUnknown) << "'" << char(b) << "'";
    }
  }
}

}  // namespace
}  // namespace pelmix
