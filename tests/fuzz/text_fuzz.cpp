// Fuzz target for the text helpers: Shift-JIS measuring, trimming and blanking, fixed texts,
// UTF-8 decoding, the CP932 conversion, and the input field's edits.
// Each helper is checked against a plain model of what its header promises.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calculator/line_input.h"
#include "fuzz/fuzz_support.h"
#include "text/cp932.h"
#include "text/fixed_text.h"
#include "text/sjis.h"
#include "text/utf8.h"

using namespace pelmix;
using pelmix::fuzz::Check;

namespace {

std::uint8_t ByteAt(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// Walks the text from the start, because whether a byte begins a character depends on every
// character before it; the result is the cell count that DisplayWidth must match.
int WidthModel(std::string_view t) {
  int cells = 0;
  for (std::size_t i = 0; i < t.size();) {
    const std::uint8_t b = ByteAt(t, i);
    if (!SjisLeadByte(b)) {
      cells += 1;
      i += 1;
    } else if (i + 1 < t.size()) {
      // Lead and second byte form one code, high byte first: 0x85 followed by 0x40 gives 0x8540,
      // the first of the two ranges whose characters take a single cell although they are two
      // bytes long.
      const unsigned code = b * 256u + ByteAt(t, i + 1);
      const bool oneCell = (code >= 0x8540 && code <= 0x85FC) || (code >= 0x8640 && code <= 0x869E);
      cells += oneCell ? 1 : 2;
      i += 2;
    } else {
      // A lead byte with nothing after it counts two cells, or one when it is the whole text. The
      // test uses the length of the whole text, not of what is left.
      cells += t.size() >= 2 ? 2 : 1;
      i += 1;
    }
  }
  return cells;
}

// Whether byte i of t is the second byte of a double-byte character, reading from the start.
bool IsTrailByte(std::string_view t, std::size_t i) {
  // Steps from character to character until i is reached or jumped over. With a lead byte at 0 and
  // i = 1, j goes from 0 to 2 and passes i, so i is a second byte; landing exactly on i means a
  // character starts there.
  std::size_t j = 0;
  while (j < i) j += SjisLeadByte(ByteAt(t, j)) && j + 1 < t.size() ? 2 : 1;
  return j > i;
}

void CheckShiftJis(std::string_view t, std::uint8_t last) {
  Check(DisplayWidth(t) == WidthModel(t), "DisplayWidth");

  const LongText trimmed = TrimRight(t);
  Check(t.substr(0, trimmed.size()) == trimmed.view(), "TrimRight keeps a prefix");
  const LongText dropped = DropPrefixTrimLeft(t);
  // A text of four bytes or fewer must come back empty; the test also keeps the unsigned
  // subtraction from wrapping.
  Check(dropped.size() <= (t.size() > 4 ? t.size() - 4 : 0), "DropPrefixTrimLeft drops four");
  Check(t.ends_with(dropped.view()), "DropPrefixTrimLeft keeps a suffix");

  const std::size_t at = t.rfind(static_cast<char>(last));
  // Positions count from 1 and 0 means absent, hence at + 1: a last match at index 4 is reported
  // as 5.
  Check(LastCharPos(last, t) == (at == std::string_view::npos ? 0 : static_cast<int>(at + 1)),
        "LastCharPos");

  Check(ConvertBoxChars(t).size() == t.size(), "ConvertBoxChars keeps the length");

  std::string shown(t);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // A second byte may have the value of a control code, and blanking it would break its
    // character, so IsTrailByte is asked first. Both read t, which stays unchanged while shown is
    // edited.
    const std::uint8_t b = ByteAt(t, i);
    if ((b == 0x07 || b == 0x08 || b == 0x0A || b == 0x0D) && !IsTrailByte(t, i)) shown[i] = ' ';
  }
  Check(BlankCursorControls(t) == shown,
        "BlankCursorControls blanks the controls outside characters");
}

void CheckFixedTexts(std::string_view all, std::string_view t) {
  Text<12> a(all);
  Check(a.view() == all.substr(0, 12), "Text cuts at its capacity");
  a += all;
  // The text already holds up to 12 bytes: an input of 5 gives 10 after the append, one of 8 is
  // cut from 16 to 12, and one of 12 or more leaves it as it was.
  Check(a.view() == (std::string(all.substr(0, 12)) + std::string(all)).substr(0, 12),
        "Text appends what fits");
  const LongText joined = a + all;
  Check(joined.view() == (std::string(a.view()) + std::string(all)).substr(0, 255),
        "a concatenation is cut at 255");
  if (all.size() >= 2) {
    const std::string_view pattern = all.substr(0, 2);
    const std::size_t q = t.find(pattern);
    Check(Pos(pattern, t) == (q == std::string_view::npos ? 0 : q + 1), "Pos");
  }
}

void CheckUtf8(std::string_view s) {
  std::string rebuilt;
  bool wellFormed = true;
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Char c = DecodeUtf8(s.substr(i));
    // The lower bound makes the loop end, and the upper ones keep i inside the text.
    Check(c.length >= 1 && c.length <= 4 && c.length <= s.size() - i, "UTF-8 length");
    if (c.kind == Utf8Char::Kind::kValid) {
      Check(Utf8(c.codePoint) == s.substr(i, c.length), "UTF-8 encodes back");
    } else {
      Check(c.codePoint == 0xFFFD, "U+FFFD for ill-formed bytes");
      // Incomplete is allowed only when the bytes reach the end of the text, where more input
      // could still finish the character.
      Check(c.kind == Utf8Char::Kind::kInvalid || i + c.length == s.size(),
            "only the end is incomplete");
      wellFormed = false;
    }
    std::size_t j = i;
    const std::optional<char32_t> next = NextCodePoint(s, j);
    Check(j == i + c.length, "NextCodePoint moves past the character");
    Check(next.has_value() == (c.kind == Utf8Char::Kind::kValid), "NextCodePoint agrees");
    // Ill-formed bytes go in as U+FFFD, checked above, so rebuilt must be valid UTF-8 whatever the
    // input was.
    AppendUtf8(rebuilt, c.codePoint);
    i += c.length;
  }
  Check(DecodeUtf8({}).length == 0, "an empty text");
  Check(IsUtf8(s) == wellFormed, "IsUtf8");
  Check(IsUtf8(rebuilt), "the encoder writes UTF-8");
  if (wellFormed) Check(rebuilt == s, "well-formed UTF-8 decodes and encodes back");
}

// Converting there and back reaches the same texts: the first round may pick one of several
// codes of a character, the second must not change anything.
void CheckCp932(std::string_view s) {
  if (const std::optional<std::string> u = Cp932ToUtf8(s)) {
    Check(IsUtf8(*u), "CP932 converts to UTF-8");
    const std::optional<std::string> back = Utf8ToCp932(*u);
    Check(back.has_value(), "what came from CP932 converts back");
    // Compares two optionals, so a failed second conversion is caught as well as a different text.
    Check(Cp932ToUtf8(*back) == u, "the CP932 round trip is stable");
  }
  if (const std::optional<std::string> sjis = Utf8ToCp932(s)) {
    Check(IsUtf8(s), "only UTF-8 converts to CP932");
    const std::optional<std::string> again = Cp932ToUtf8(*sjis);
    Check(again.has_value(), "what came from UTF-8 converts back");
    Check(Utf8ToCp932(*again) == sjis, "the UTF-8 round trip is stable");
  }
}

// The input field's pure edits at fuzzed positions: the text and its length agree, and each
// edit inserts or removes exactly one byte where it says.
void CheckEditField(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  EditField f;
  f.text = all.substr(3, 50);
  f.length = static_cast<std::uint8_t>(f.text.size());
  // Each pair of bytes is one edit, at most 100 in all: an even first byte inserts, an odd one
  // deletes. A full field deletes even on an even byte, and an empty one ignores an odd byte.
  for (std::size_t i = 0; i + 1 < size && i < 200; i += 2) {
    std::string before(f.text.view());
    if (data[i] % 2 == 0 && f.length < 50) {
      // Positions run from 1 to length + 1, the last one appending: with length 3 and a byte of 7,
      // 1 + 7 % 4 = 4 puts the byte at the end.
      const int position = 1 + data[i + 1] % (f.length + 1);
      InsertAt(f, position, data[i + 1]);
      before.insert(before.begin() + position - 1, static_cast<char>(data[i + 1]));
    } else if (f.length > 0) {
      const int position = 1 + data[i + 1] % f.length;
      DeleteAt(f, position);
      before.erase(before.begin() + position - 1);
    }
    Check(f.length == f.text.size() && f.text.view() == before, "field edit");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  // LongText holds 255 bytes, so a longer text would be cut by its capacity and the Shift-JIS
  // checks would no longer compare like with like.
  const std::string_view t = all.substr(0, 255);
  CheckShiftJis(t, size > 0 ? data[size - 1] : 0);
  CheckFixedTexts(all, t);
  CheckUtf8(all);
  CheckCp932(all.substr(0, 1000));
  CheckEditField(data, size);
  return 0;
}
