// Shift-JIS aware text helpers. They work on bytes, never change their argument and return a
// new value. A blank is 0x20 or the full-width space 0x81 0x40.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "text/fixed_text.h"

namespace pelmix {

// 0x81-0x9F or 0xE0-0xFC: the byte starts a double-byte character.
constexpr bool SjisLeadByte(std::uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// 0x40-0x7E or 0x80-0xFC: the byte can end a double-byte character.
constexpr bool SjisTrailByte(std::uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// A lead byte's place among the 60 (0x81-0x9F 0-30, 0xE0-0xFC 31-59), for tables of every
// double-byte code.
inline constexpr int kSjisLeadBytes = 60;
constexpr int SjisLeadIndex(std::uint8_t lead) {
  return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
}

// The double-byte codes that take one screen cell: 0x8540-0x85FC and 0x8640-0x869E, among them
// the frame codes. Every other double-byte character takes two.
constexpr bool SjisOneCell(std::uint8_t lead, std::uint8_t trail) {
  const unsigned code = (unsigned{lead} << 8) | trail;
  return (code >= 0x8540 && code <= 0x85FC) || (code >= 0x8640 && code <= 0x869E);
}

// Screen cells the text takes: one per single byte and per one-cell double-byte code, two per
// other double-byte character; a lead byte at the end of a text of two or more bytes counts two.
std::int16_t DisplayWidth(std::string_view text);

// Without trailing blanks (looks at bytes only: a final 0x81 0x40 always goes).
LongText TrimRight(std::string_view text);

// Without its first four bytes and the blanks that then lead it.
LongText DropPrefixTrimLeft(std::string_view text);

// 1-based position of the last byte equal to b, 0 when there is none.
std::int16_t LastCharPos(std::uint8_t b, std::string_view text);

// The PC-9801 box codes that the full-width box characters 0x84 0x9F .. 0x84 0xBE become:
// entry k - 1 replaces the pair 0x84, 0x9E + k.
inline constexpr std::array<std::uint16_t, 32> BoxCharTable = {
    0x86A2, 0x86A4, 0x86AE, 0x86B2, 0x86BA, 0x86B6, 0x86BE, 0x86CE, 0x86C6, 0x86D6, 0x86DE,
    0x86A3, 0x86A5, 0x86B1, 0x86B5, 0x86BD, 0x86B9, 0x86C5, 0x86D5, 0x86CD, 0x86DD, 0x86ED,
    0x86C2, 0x86D1, 0x86CA, 0x86D9, 0x86E1, 0x86BF, 0x86D2, 0x86C7, 0x86DA, 0x86E4};

// The text with every pair 0x84, 0x9F..0xBE replaced through BoxCharTable. The scan does not
// skip other double-byte characters; texts of two bytes or fewer come back unchanged.
LongText ConvertBoxChars(std::string_view text);

// The text as a window shows it: the bytes that the console would take as a bell, backspace,
// line feed or carriage return become blanks, so that a stray one in a file cannot move the
// text off its line, over a frame or out of the window, where closing the window would leave
// it behind. A byte after a lead byte is part of its character and stays.
LongText BlankCursorControls(std::string_view text);

// The part of a text written from (column, row) of a window of width x height cells that the
// console writes before it would fill the window's last cell, its bottom-right corner: filling
// that cell scrolls the window. The text wraps at the window's edge as the console wraps it; a
// two-cell character that would start in the last column takes a blank there first.
std::string_view BeforeLastCell(std::string_view text, int column, int row, int width, int height);

}  // namespace pelmix
