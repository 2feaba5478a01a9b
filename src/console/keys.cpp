#include "console/keys.h"

#include <array>
#include <string_view>

namespace pelmix {
namespace {

// The main block row by row: the key code of the row's first key, what its keys type, and what
// they type with SHIFT (a blank where SHIFT gives nothing of its own).
struct KeyRow {
  int first;
  std::string_view plain;
  std::string_view shifted;
};
constexpr KeyRow kMainBlock[] = {
    {0x01, "1234567890-^\\", "!\"#$%&'() =~|"},
    {0x10, "qwertyuiop@[", "QWERTYUIOP`{"},
    {0x1D, "asdfghjkl;:]", "ASDFGHJKL+*}"},
    {0x29, "zxcvbnm,./_", "ZXCVBNM<>?_"},
};

constexpr std::array<std::int8_t, 128> BuildTable() {
  std::array<std::int8_t, 128> table{};
  table.fill(kKeyCodeUnknown);
  for (const KeyRow& row : kMainBlock) {
    for (std::size_t i = 0; i < row.plain.size(); ++i) {
      const auto code = static_cast<std::int8_t>(row.first + static_cast<int>(i));
      table[static_cast<std::uint8_t>(row.plain[i])] = code;
      if (row.shifted[i] != ' ') table[static_cast<std::uint8_t>(row.shifted[i])] = code;
    }
  }
  for (int letter = 'A'; letter <= 'Z'; ++letter) table[letter - 'A' + 1] = table[letter];
  table[' '] = kKeySpace;
  table[kBsByte] = kKeyBs;
  table[kTabByte] = kKeyTab;
  table[kReturnByte] = kKeyReturn;
  table[kEscByte] = kKeyEsc;
  return table;
}

constexpr std::array<std::int8_t, 128> kKeyOfByte = BuildTable();

}  // namespace

int KeyCodeOfByte(std::uint8_t b) {
  return b < kKeyOfByte.size() ? kKeyOfByte[b] : kKeyCodeUnknown;
}

}  // namespace pelmix
