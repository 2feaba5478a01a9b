/*
 * Turns SDL key symbols and typed text into input events for the machine, and holds back a key's
 * release while its code is unread. HeldKeyCode names the key both at its press and at its
 * release, so the two always agree. The translating functions only append to the caller's vector,
 * whereas PendingReleases posts to the machine itself. The caller must therefore post a press's
 * events before it handles the next release, because KeyCodeUnread looks for them in the machine.
 */
#include "frontends/window/host_keys.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>

#include "console/keys.h"

namespace pelmix {
namespace {

InputEvent Event(InputEvent::Kind kind, int keyCode) {
  InputEvent e;
  e.kind = kind;
  e.keyCode = keyCode;
  return e;
}

// The special keys: the PC-9801 key each host key stands for (as in the terminal: Page Up is
// ROLL DOWN, Page Down ROLL UP, End HELP), or kKeyCodeUnknown.
int SpecialKeyCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
      return kKeyUpArrow;
    case SDLK_DOWN:
      return kKeyDownArrow;
    case SDLK_LEFT:
      return kKeyLeftArrow;
    case SDLK_RIGHT:
      return kKeyRightArrow;
    case SDLK_INSERT:
      return kKeyIns;
    case SDLK_DELETE:
      return kKeyDel;
    case SDLK_HOME:
      return kKeyHomeClr;
    case SDLK_END:
      return kKeyHelp;
    case SDLK_PAGEUP:
      return kKeyRollDown;
    case SDLK_PAGEDOWN:
      return kKeyRollUp;
    default:
      break;
  }
  // SDL numbers F1 to F10 consecutively, so the distance from F1 picks the code: F3 gives kKeyF1 +
  // 2.
  if (key >= SDLK_F1 && key <= SDLK_F10) return kKeyF1 + (key - SDLK_F1);
  return kKeyCodeUnknown;
}

// The keys that send a byte of their own without typing text.
bool ByteKey(SDL_Keycode key, std::uint8_t& byte, int& keyCode) {
  switch (key) {
    case SDLK_BACKSPACE:
      byte = kBsByte;
      keyCode = kKeyBs;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      byte = kReturnByte;
      keyCode = kKeyReturn;
      return true;
    case SDLK_TAB:
      byte = kTabByte;
      keyCode = kKeyTab;
      return true;
    case SDLK_ESCAPE:
      byte = kEscByte;
      keyCode = kKeyEsc;
      return true;
    default:
      return false;
  }
}

}  // namespace

int HeldKeyCode(SDL_Keycode key) {
  // The special and byte keys must be tried first: SDL's symbols for DEL (127), BS (8), TAB,
  // RETURN and ESC are themselves below 0x80 and would otherwise reach KeyCodeOfByte.
  if (const int special = SpecialKeyCode(key); special != kKeyCodeUnknown) return special;
  std::uint8_t byte = 0;
  int keyCode = kKeyCodeUnknown;
  if (ByteKey(key, byte, keyCode)) return keyCode;
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return kKeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return kKeyCtrl;
    case SDLK_CAPSLOCK:
      return kKeyCaps;
    case SDLK_LALT:
    case SDLK_RALT:
      return kKeyGrph;
    default:
      break;
  }
  // The keys of the main block are named by what they type unshifted.
  if (key > 0 && key < 0x80) return KeyCodeOfByte(static_cast<std::uint8_t>(key));
  return kKeyCodeUnknown;
}

bool FunctionKeyShifts::Shifted(int functionKey, Uint16 modifiers, bool repeat) {
  const unsigned bit = 1u << functionKey;
  // Only a real press decides. SHIFT with f.3 sets bit 2, and repeats go on returning true after
  // SHIFT comes up; the next press without SHIFT clears it.
  if (!repeat) shifted_ = (modifiers & KMOD_SHIFT) != 0 ? shifted_ | bit : shifted_ & ~bit;
  return (shifted_ & bit) != 0;
}

void FunctionKeyShifts::Release(SDL_Keycode key) {
  // For other keys the shift count could be negative or too large, which is undefined, hence the
  // range test.
  if (key >= SDLK_F1 && key <= SDLK_F10) shifted_ &= ~(1u << (key - SDLK_F1));
}

WindowRequest KeyDownEvents(SDL_Keycode key, Uint16 modifiers, bool repeat,
                            FunctionKeyShifts& shifts, std::vector<InputEvent>& out) {
  if (key == SDLK_F11) return repeat ? WindowRequest::kNone : WindowRequest::kToggleFullScreen;
  if (key == SDLK_c && (modifiers & KMOD_CTRL) != 0) {
    if (!repeat) out.push_back(Event(InputEvent::Kind::kStop, kKeyStop));
    return WindowRequest::kNone;
  }
  const int held = HeldKeyCode(key);
  if (!repeat && held != kKeyCodeUnknown) out.push_back(Event(InputEvent::Kind::kKeyDown, held));
  if (const int special = SpecialKeyCode(key); special != kKeyCodeUnknown) {
    const bool function = special >= kKeyF1 && special < kKeyF1 + kFunctionKeyCount;
    const bool shifted = function && shifts.Shifted(special - kKeyF1, modifiers, repeat);
    // SHIFT with F3 sends kShiftF1 + 2, while the key-down event above carries the plain kKeyF1 +
    // 2.
    out.push_back(KeyEvent(kSpecialKeyByte, shifted ? kShiftF1 + (special - kKeyF1) : special));
    return WindowRequest::kNone;
  }
  std::uint8_t byte = 0;
  int keyCode = kKeyCodeUnknown;
  if (ByteKey(key, byte, keyCode)) out.push_back(KeyEvent(byte, keyCode));
  return WindowRequest::kNone;
}

void TypedTextEvents(std::string_view utf8, std::vector<InputEvent>& out) {
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    // Each byte of a multibyte UTF-8 character is 0x80 or more, so the character drops out whole
    // without being decoded.
    if (byte < 0x20 || byte >= 0x7F) continue;  // beyond ASCII: no PC-9801 key types it
    out.push_back(KeyEvent(byte, KeyCodeOfByte(byte)));
  }
}

bool KeyCodeUnread(const Machine& m, int keyCode) {
  if (keyCode == kKeyCodeUnknown) return false;
  for (const InputEvent& e : m.input.pending) {
    // Only kKey events hold a release back; a kKeyDown still queued for the same key does not.
    if (e.kind == InputEvent::Kind::kKey && e.keyCode == keyCode) return true;
  }
  for (const Keyboard::WaitingByte& b : m.keyboard.buffer) {
    if (b.holds == keyCode) return true;
  }
  return false;
}

void PendingReleases::Press(int keyCode) {
  // Otherwise PostDue could post the earlier release while the key is held down again.
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), keyCode), waiting_.end());
}

bool PendingReleases::Release(Machine& m, int keyCode) {
  if (keyCode == kKeyCodeUnknown) return false;
  if (KeyCodeUnread(m, keyCode)) {
    // A code is kept once, even when two host keys share it, as RETURN and the keypad's ENTER do.
    if (std::find(waiting_.begin(), waiting_.end(), keyCode) == waiting_.end()) {
      waiting_.push_back(keyCode);
    }
    return false;
  }
  PostEvent(m, Event(InputEvent::Kind::kKeyUp, keyCode));
  return true;
}

// WaitForInput calls this before it sleeps, since no host event tells that the system has read a
// code.
bool PendingReleases::PostDue(Machine& m) {
  bool posted = false;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (KeyCodeUnread(m, *it)) {
      ++it;
      continue;
    }
    PostEvent(m, Event(InputEvent::Kind::kKeyUp, *it));
    posted = true;
    // erase returns the element after, so only the keeping branch advances the iterator.
    it = waiting_.erase(it);
  }
  return posted;
}

}  // namespace pelmix
