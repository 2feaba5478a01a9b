/*
 * Measures, trims, searches and rewrites Shift-JIS text by scanning its bytes, without shared
 * state. The functions that return a LongText work on a copy, which cuts the input at 255 bytes;
 * BeforeLastCell has no such limit and returns a view into the caller's text. Positions given to
 * At and SetAt count from 1, indexes into views from 0.
 */
#include "text/sjis.h"

namespace pelmix {
namespace {

std::uint8_t ByteAt(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

bool IsFullWidthBlank(std::string_view s, std::size_t i) {
  return i + 1 < s.size() && ByteAt(s, i) == 0x81 && ByteAt(s, i + 1) == 0x40;
}

}  // namespace

std::int16_t DisplayWidth(std::string_view text) {
  // Texts are at most 255 bytes; a longer view is measured on its first 255.
  text = text.substr(0, kMaxTextBytes);
  // A lone byte takes one cell even if it is a lead byte, which the loop would count as two.
  if (text.size() < 2) return static_cast<std::int16_t>(text.size());
  int cells = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint8_t b = ByteAt(text, i);
    if (!SjisLeadByte(b)) {
      cells += 1;
      i += 1;
      continue;
    }
    // A lead byte at the end pairs with nothing, which compares as 0 and so counts two.
    const std::uint8_t trail = i + 1 < text.size() ? ByteAt(text, i + 1) : 0;
    // The bytes 41 82 A0 85 40 (hex) give 1 + 2 + 1 = 4 cells.
    cells += SjisOneCell(b, trail) ? 1 : 2;
    i += 2;
  }
  return static_cast<std::int16_t>(cells);
}

LongText TrimRight(std::string_view text) {
  LongText t(text);
  std::string_view s = t.view();
  while (!s.empty()) {
    if (s.back() == ' ') {
      s.remove_suffix(1);
    } else if (s.size() >= 2 && IsFullWidthBlank(s, s.size() - 2)) {
      s.remove_suffix(2);
    } else {
      break;
    }
  }
  return LongText(s);
}

LongText DropPrefixTrimLeft(std::string_view text) {
  LongText t(text);
  std::string_view s = t.view();
  // A text shorter than four bytes becomes empty instead of making remove_prefix run past its end.
  s.remove_prefix(std::min<std::size_t>(4, s.size()));
  while (!s.empty()) {
    if (s.front() == ' ') {
      s.remove_prefix(1);
    } else if (IsFullWidthBlank(s, 0)) {
      s.remove_prefix(2);
    } else {
      break;
    }
  }
  return LongText(s);
}

std::int16_t LastCharPos(std::uint8_t b, std::string_view text) {
  text = text.substr(0, kMaxTextBytes);
  // The test p >= 1 ends the unsigned countdown before p could wrap below 0.
  for (std::size_t p = text.size(); p >= 1; --p) {
    if (ByteAt(text, p - 1) == b) return static_cast<std::int16_t>(p);
  }
  return 0;
}

LongText ConvertBoxChars(std::string_view text) {
  LongText t(text);
  if (t.size() <= 2) return t;
  std::size_t p = 1;
  while (p <= t.size()) {
    if (t.At(p) == 0x84 && p < t.size() && t.At(p + 1) >= 0x9F && t.At(p + 1) <= 0xBE) {
      // The pair 0x84 0x9F takes entry 0, 0x86A2, and 0x84 0xBE entry 31, the last. Two bytes
      // replace two, so the length stays the same.
      std::uint16_t code = BoxCharTable[t.At(p + 1) - 0x9F];
      t.SetAt(p, static_cast<std::uint8_t>(code >> 8));
      t.SetAt(p + 1, static_cast<std::uint8_t>(code & 0xFF));
      p += 2;
    } else {
      p += 1;
    }
  }
  return t;
}

LongText BlankCursorControls(std::string_view text) {
  LongText shown(text);
  for (std::size_t p = 1; p <= shown.size(); ++p) {
    const std::uint8_t b = shown.At(p);
    if (SjisLeadByte(b)) {
      ++p;
    } else if (b == 0x07 || b == 0x08 || b == 0x0A || b == 0x0D) {
      shown.SetAt(p, ' ');
    }
  }
  return shown;
}

std::string_view BeforeLastCell(std::string_view text, int column, int row, int width, int height) {
  const int last = (height - 1) * width + width - 1;  // the last cell, counted from 0
  // Row and column count from 1, at from 0. In a window of 10 x 2 cells last is 19; "AB" written
  // from column 9, row 2 starts at 18, so A fits, B would fill cell 19, and "A" is returned.
  int at = (row - 1) * width + column - 1;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t bytes = 1;
    int cells = 1;
    if (SjisLeadByte(lead) && i + 1 < text.size()) {
      bytes = 2;
      const auto trail = static_cast<std::uint8_t>(text[i + 1]);
      // The third cell is the blank left in the last column before the character wraps.
      if (!SjisOneCell(lead, trail) && width >= 2) cells = at % width == width - 1 ? 3 : 2;
    }
    if (at + cells - 1 >= last) return text.substr(0, i);
    at += cells;
    i += bytes;
  }
  return text;
}

}  // namespace pelmix
