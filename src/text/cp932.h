// Shift-JIS as the host converts it: CP932 (Shift-JIS with NEC's and IBM's extensions), or plain
// Shift-JIS where the host's iconv has no CP932. Every conversion between the system's texts and
// the host's UTF-8 goes through here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelmix {

// The UTF-8 form of Shift-JIS bytes; nothing when some byte has no character or a double-byte
// character is cut. ASCII comes back as it is.
std::optional<std::string> Cp932ToUtf8(std::string_view sjis);

// The Shift-JIS form of UTF-8 text; nothing when the text is not UTF-8 or some character has no
// Shift-JIS code. ASCII comes back as it is.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

}  // namespace pelmix
