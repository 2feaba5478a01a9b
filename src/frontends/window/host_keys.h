// The host's keyboard as the PC-9801's: what pressing, releasing and typing on it posts to the
// machine. Pure functions of SDL's key symbols, so they are tested without a display.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <string_view>
#include <vector>

#include "console/console.h"

namespace pelmix {

// What a key press asks of the window itself.
enum class WindowRequest { kNone, kToggleFullScreen };

// Which function keys went down with SHIFT: each sends the code it sent when pressed for as
// long as it is held, whether SHIFT comes up before it or not.
class FunctionKeyShifts {
 public:
  // Whether the function key (0 for f.1) sends its shifted code, at its press or a repeat.
  bool Shifted(int functionKey, Uint16 modifiers, bool repeat);
  // The host key went up.
  void Release(SDL_Keycode key);

 private:
  unsigned shifted_ = 0;  // bit n: f.n+1
};

// Appends the events of a key going down: the key held down (not for the keyboard's repeats),
// then the code it sends for a key that types no text (arrows, editing and function keys, BS,
// RETURN, TAB, ESC; the text of the others comes as TypedTextEvents). Ctrl-C is STOP; F11 is
// the window's own.
WindowRequest KeyDownEvents(SDL_Keycode key, Uint16 modifiers, bool repeat,
                            FunctionKeyShifts& shifts, std::vector<InputEvent>& out);

// The PC-9801 key code that goes up with the host key, or kKeyCodeUnknown.
int HeldKeyCode(SDL_Keycode key);

// Appends one key press for each ASCII character of typed text (UTF-8); others are dropped.
void TypedTextEvents(std::string_view utf8, std::vector<InputEvent>& out);

// Whether a code sent by the key keyCode is still waiting, posted or in the type-ahead buffer,
// for the system to read.
bool KeyCodeUnread(const Machine& m, int keyCode);

// The releases of keys whose codes the system has not read yet. A release waits until then, so
// that the system still finds the key held when it reads the key's code: a quick tap of BS or
// DEL acts once.
class PendingReleases {
 public:
  // The key went down: a release of it still waiting is void.
  void Press(int keyCode);
  // The key went up: posts its release now, or keeps it until its codes have been read. True
  // when posted.
  bool Release(Machine& m, int keyCode);
  // Posts the kept releases whose codes have been read; true when any was posted.
  bool PostDue(Machine& m);

 private:
  std::vector<int> waiting_;
};

}  // namespace pelmix
