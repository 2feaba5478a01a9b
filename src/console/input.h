// The keyboard, and the input events that front ends post to the machine.
#pragma once

#include <cstdint>

#include "console/machine.h"

namespace pelmix {

// Exit code when the system waits for input that can never come (no front end to wait in, or
// a script that has run out).
inline constexpr int kInputExhaustedExit = 90;

bool KeyWaiting(Machine& m);
std::uint8_t ReadKeyCode(Machine& m);

// One key read whole: an ordinary key's byte, or a special key's code, read after its 0.
struct TypedKey {
  bool special = false;
  std::uint8_t code = 0;
  bool operator==(const TypedKey&) const = default;
};
// Waits for a key as ReadKeyCode does.
TypedKey ReadTypedKey(Machine& m);
bool KeyHeld(Machine& m, int group, int mask);
void FlushKeyboard(Machine& m);

// Front ends: queue an input event; it is applied when the system next polls.
void PostEvent(Machine& m, const InputEvent& event);

}  // namespace pelmix
