#include "frontends/terminal/decoder.h"

#include <algorithm>
#include <array>

#include "text/utf8.h"

namespace pelmix {
namespace {

// Longest escape sequence kept while waiting for its end; longer ones are skipped to their end.
constexpr std::size_t kMaxSequence = 64;

InputEvent SpecialKey(std::uint8_t keyCode) { return KeyEvent(kSpecialKeyByte, keyCode); }

void EmitByteKey(std::uint8_t c, std::vector<InputEvent>& events) {
  switch (c) {
    case 0x00:  // Ctrl-Space: a 0 byte would read as the start of a special key
      return;
    case 0x03: {
      InputEvent e;
      e.kind = InputEvent::Kind::kStop;
      events.push_back(e);
      return;
    }
    case 0x08:
    case 0x7F:
      events.push_back(KeyEvent(kBsByte, kKeyBs));
      return;
    case 0x0A:
    case 0x0D:
      events.push_back(KeyEvent(kReturnByte, kKeyReturn));
      return;
    case 0x1B:
      events.push_back(KeyEvent(kEscByte, kKeyEsc));
      return;
    default:
      events.push_back(KeyEvent(c, KeyCodeOfByte(c)));
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the decimal numbers of a parameter string "a;b;c" (missing ones are 0).
std::array<int, 4> Params(std::string_view p) {
  std::array<int, 4> out{};
  std::size_t i = 0;
  for (char c : p) {
    if (c == ';') {
      if (++i == out.size()) break;
    } else if (IsDigit(c)) {
      out[i] = std::min(out[i] * 10 + (c - '0'), 100000);
    }
  }
  return out;
}

bool ShiftIn(int modifier) { return modifier >= 2 && ((modifier - 1) & 1); }

void EmitFunctionKey(int n, int modifier, std::vector<InputEvent>& events) {
  const std::uint8_t base = ShiftIn(modifier) ? kShiftF1 : kKeyF1;
  events.push_back(SpecialKey(static_cast<std::uint8_t>(base + n - 1)));
}

// The key of a letter that ends a cursor-key sequence (CSI or SS3), or 0.
std::uint8_t CursorLetterKey(char f) {
  switch (f) {
    case 'A':
      return kKeyUpArrow;
    case 'B':
      return kKeyDownArrow;
    case 'C':
      return kKeyRightArrow;
    case 'D':
      return kKeyLeftArrow;
    case 'H':
      return kKeyHomeClr;
    case 'F':
      return kKeyHelp;
    default:
      return 0;
  }
}

void EmitCsi(std::string_view params, char final, std::vector<InputEvent>& events) {
  if (!params.empty() && !IsDigit(params[0]) && params[0] != ';') return;  // private replies
  const auto p = Params(params);
  if (std::uint8_t key = CursorLetterKey(final)) {
    events.push_back(SpecialKey(key));
    return;
  }
  if (final >= 'P' && final <= 'S') {
    EmitFunctionKey(final - 'P' + 1, p[1], events);
    return;
  }
  if (final != '~') return;
  switch (p[0]) {
    case 1:
    case 7:
      events.push_back(SpecialKey(kKeyHomeClr));
      return;
    case 2:
      events.push_back(SpecialKey(kKeyIns));
      return;
    case 3:
      events.push_back(SpecialKey(kKeyDel));
      return;
    case 4:
    case 8:
      events.push_back(SpecialKey(kKeyHelp));
      return;
    case 5:
      events.push_back(SpecialKey(kKeyRollDown));
      return;
    case 6:
      events.push_back(SpecialKey(kKeyRollUp));
      return;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      EmitFunctionKey(p[0] - 10, p[1], events);
      return;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      EmitFunctionKey(p[0] - 11, p[1], events);
      return;
    default:
      return;
  }
}

void EmitButton(InputEvent::Kind kind, int button, std::vector<InputEvent>& events) {
  InputEvent e;
  e.kind = kind;
  e.button = button;
  events.push_back(e);
}

void ReleaseAll(InputDecoder& d, std::vector<InputEvent>& events) {
  if (d.leftDown) EmitButton(InputEvent::Kind::kButtonUp, 0, events);
  if (d.rightDown) EmitButton(InputEvent::Kind::kButtonUp, 1, events);
  d.leftDown = d.rightDown = false;
}

// One mouse report: cb the button byte (xterm's encoding), a cell, and whether it is a release.
// releasedButton is -1 when the report does not say which button went up (X10 encoding).
void EmitMouse(InputDecoder& d, int cb, int column, int row, bool release,
               std::vector<InputEvent>& events) {
  column = std::clamp(column, 1, kScreenColumns);
  row = std::clamp(row + d.topRow - 1, 1, kScreenRows);
  if (column != d.lastColumn || row != d.lastRow) {
    d.lastColumn = column;
    d.lastRow = row;
    InputEvent e;
    e.kind = InputEvent::Kind::kPointer;
    e.x = PixelXOfColumn(column);
    e.y = PixelYOfRow(row);
    events.push_back(e);
  }
  if (cb & 64) return;  // the wheel
  const int button = cb & 3;
  const bool motion = cb & 32;
  if (motion) {
    // A motion report with no button down tells of a release we did not see (outside the
    // terminal's window, say): give it, so the system does not think a button stays down.
    if (button == 3) ReleaseAll(d, events);
    return;
  }
  if (button == 1) return;  // the PC-9801 mouse has no middle button
  if (button == 3) {        // X10 release: which button is not told
    ReleaseAll(d, events);
    return;
  }
  bool& down = button == 0 ? d.leftDown : d.rightDown;
  const int which = button == 0 ? 0 : 1;
  if (release) {
    if (down) EmitButton(InputEvent::Kind::kButtonUp, which, events);
    down = false;
    return;
  }
  if (down) EmitButton(InputEvent::Kind::kButtonUp, which, events);  // its release was lost
  EmitButton(InputEvent::Kind::kButtonDown, which, events);
  down = true;
}

bool IsParamOrIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }
bool IsFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// Decodes one token at the start of s; returns the bytes it took, or 0 when s is an unfinished
// token and more bytes may still come (never 0 when final).
std::size_t DecodeOne(InputDecoder& d, std::string_view s, bool final,
                      std::vector<InputEvent>& events) {
  const auto b0 = static_cast<std::uint8_t>(s[0]);
  if (b0 >= 0x80) {
    // Typed text beyond ASCII has no PC-9801 key; the whole character is dropped.
    const Utf8Char c = DecodeUtf8(s);
    return c.kind == Utf8Char::Kind::kIncomplete && !final ? 0 : c.length;
  }
  if (b0 != 0x1B) {
    EmitByteKey(b0, events);
    return 1;
  }
  if (s.size() == 1) {
    if (!final) return 0;
    EmitByteKey(0x1B, events);
    return 1;
  }
  const char k = s[1];
  if (k == 'O') {  // SS3: cursor and function keys in application mode
    if (s.size() < 3) {
      if (!final) return 0;
      EmitByteKey(0x1B, events);
      return 1;
    }
    std::size_t at = 2;
    int modifier = 0;
    if (IsDigit(s[2])) {  // an old form with the modifier before the letter
      if (s.size() < 4) return final ? s.size() : 0;
      modifier = s[2] - '0';
      at = 3;
    }
    const char f = s[at];
    if (std::uint8_t key = CursorLetterKey(f)) {
      events.push_back(SpecialKey(key));
    } else if (f >= 'P' && f <= 'S') {
      EmitFunctionKey(f - 'P' + 1, modifier, events);
    } else if (f == 'M') {
      EmitByteKey(0x0D, events);
    } else if (!IsFinal(static_cast<std::uint8_t>(f))) {
      return at;  // not a sequence after all; the byte is decoded on its own
    }
    return at + 1;
  }
  if (k != '[') {
    // ESC and another key (Alt, or two keys typed quickly): the ESC key, then the other.
    EmitByteKey(0x1B, events);
    return 1;
  }
  if (s.size() < 3) {
    if (!final) return 0;
    EmitByteKey(0x1B, events);
    return 1;
  }
  if (s[2] == 'M') {  // X10 mouse report: three bytes of button and cell, each plus 32
    if (s.size() < 6) return final ? s.size() : 0;
    const int cb = static_cast<std::uint8_t>(s[3]) - 32;
    EmitMouse(d, cb, static_cast<std::uint8_t>(s[4]) - 32, static_cast<std::uint8_t>(s[5]) - 32,
              false, events);
    return 6;
  }
  if (s[2] == '[') {  // the Linux console's F1-F5
    if (s.size() < 4) return final ? s.size() : 0;
    if (s[3] >= 'A' && s[3] <= 'E') {
      EmitFunctionKey(s[3] - 'A' + 1, 0, events);
      return 4;
    }
    return 3;
  }
  // CSI: parameter and intermediate bytes, then a final byte.
  std::size_t i = 2;
  while (i < s.size() && IsParamOrIntermediate(static_cast<std::uint8_t>(s[i]))) ++i;
  if (i == s.size()) {
    if (final) return s.size();
    if (s.size() > kMaxSequence) {
      d.skipping = true;  // the rest of it, when it comes, is dropped too
      return s.size();
    }
    return 0;
  }
  const auto f = static_cast<std::uint8_t>(s[i]);
  if (!IsFinal(f)) return i;  // broken off by another byte: drop what came, decode that byte
  const std::string_view params = s.substr(2, i - 2);
  if (!params.empty() && params[0] == '<' && (f == 'M' || f == 'm')) {
    const auto p = Params(params.substr(1));
    EmitMouse(d, p[0], p[1], p[2], f == 'm', events);
  } else {
    EmitCsi(params, static_cast<char>(f), events);
  }
  return i + 1;
}

void DecodePending(InputDecoder& d, std::int64_t now, bool final, std::vector<InputEvent>& events) {
  std::size_t at = 0;
  while (at < d.pending.size()) {
    if (d.skipping) {
      const auto b = static_cast<std::uint8_t>(d.pending[at]);
      if (IsParamOrIntermediate(b)) {
        ++at;
        continue;
      }
      d.skipping = false;
      if (IsFinal(b)) {
        ++at;
        continue;
      }
    }
    const std::size_t n = DecodeOne(d, std::string_view(d.pending).substr(at), final, events);
    if (n == 0) break;
    at += n;
  }
  d.pending.erase(0, at);
  if (at > 0) d.pendingSince = now;
}

}  // namespace

int PixelXOfColumn(int column) { return 8 * (std::clamp(column, 1, kScreenColumns) - 1) + 4; }
int PixelYOfRow(int row) { return 16 * (std::clamp(row, 1, kScreenRows) - 1) + 8; }

void DecodeInput(InputDecoder& decoder, std::string_view bytes, std::int64_t now,
                 std::vector<InputEvent>& events) {
  ExpireInput(decoder, now, events);
  if (decoder.pending.empty()) decoder.pendingSince = now;
  decoder.pending.append(bytes);
  DecodePending(decoder, now, false, events);
}

void ExpireInput(InputDecoder& decoder, std::int64_t now, std::vector<InputEvent>& events) {
  if (decoder.pending.empty() || now - decoder.pendingSince < kEscapeTimeoutMs) return;
  DecodePending(decoder, now, true, events);
}

int InputTimeout(const InputDecoder& decoder, std::int64_t now) {
  if (decoder.pending.empty()) return -1;
  const std::int64_t left = decoder.pendingSince + kEscapeTimeoutMs - now;
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, kEscapeTimeoutMs));
}

}  // namespace pelmix
