#include "console/input.h"

#include <cstring>

#include "console/internal.h"
#include "console/keys.h"
#include "console/screen.h"
#include "text/exit.h"

namespace pelmix {
namespace {

constexpr std::size_t kTypeAheadBytes = 4096;
constexpr int kHoldsNothingNew = -2;  // a special key's code byte: its 0 already held the key

}  // namespace

namespace console_internal {
namespace {

void ActOnStop(Machine& m) {
  m.keyboard.stopPending = false;
  WriteText(m, "^C\r\n");
  if (m.frontEnd != nullptr) m.frontEnd->Present(m);
  ExitProgram(255, "^C");
}

void PushKey(Keyboard& k, std::uint8_t byte, int holds) {
  if (k.buffer.size() >= kTypeAheadBytes) return;  // a full type-ahead buffer drops keys
  k.buffer.push_back({byte, holds});
}

void SetKeyDown(Keyboard& k, int keyCode, bool down) {
  if (keyCode < 0 || keyCode >= kKeyCodeCount) return;
  auto bit = static_cast<std::uint8_t>(KeyMask(keyCode));
  if (down) {
    k.keysDown[KeyGroup(keyCode)] |= bit;
  } else {
    k.keysDown[KeyGroup(keyCode)] &= static_cast<std::uint8_t>(~bit);
  }
}

void ApplyKey(Keyboard& k, const InputEvent& e) {
  bool wasEmpty = k.buffer.empty();
  int held = (e.keyCode >= 0 && e.keyCode < kKeyCodeCount) ? e.keyCode : kKeyCodeUnknown;
  if (e.code == kSpecialKeyByte) {
    // Both bytes or neither: a lone 0 would make the next key read as a special key.
    if (k.buffer.size() + 2 > kTypeAheadBytes) return;
    PushKey(k, kSpecialKeyByte, held);
    PushKey(k, static_cast<std::uint8_t>(e.keyCode & 0xFF), kHoldsNothingNew);
  } else {
    PushKey(k, e.code, held);
  }
  if (wasEmpty) k.pseudoHeldKey = held;
}

void Apply(Machine& m, const InputEvent& e) {
  ++m.input.eventsApplied;
  switch (e.kind) {
    case InputEvent::Kind::kPointer:
      if (MovePointer(m.mouse, e.x, e.y)) m.input.unseenPointer = true;
      break;
    case InputEvent::Kind::kButtonDown:
    case InputEvent::Kind::kButtonUp: {
      const int button = e.button == 0 ? kLeftButton : kRightButton;
      if (SetButton(m.mouse, button, e.kind == InputEvent::Kind::kButtonDown)) {
        m.input.unseenButton = button;
      }
      break;
    }
    case InputEvent::Kind::kKey:
      ApplyKey(m.keyboard, e);
      break;
    case InputEvent::Kind::kKeyDown:
      SetKeyDown(m.keyboard, e.keyCode, true);
      break;
    case InputEvent::Kind::kKeyUp:
      SetKeyDown(m.keyboard, e.keyCode, false);
      break;
    case InputEvent::Kind::kStop:
      m.keyboard.stopPending = true;
      break;
  }
}

bool IsButtonEvent(const InputEvent& e) {
  return e.kind == InputEvent::Kind::kButtonDown || e.kind == InputEvent::Kind::kButtonUp;
}

// An event that acts where the pointer is: a button, or a key, which the menu takes as a
// button on the highlighted row and the highlight follows the pointer.
bool WaitsForThePointer(const InputEvent& e) {
  return IsButtonEvent(e) || e.kind == InputEvent::Kind::kKey;
}

// Applies the event at the head even if it is a button event that waits.
void ForceNext(Machine& m) {
  InputQueue& q = m.input;
  if (q.pending.empty()) return;
  InputEvent event = q.pending.front();
  q.pending.pop_front();
  Apply(m, event);
  ApplyPending(m);
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

// What the user sees of the text screen and the pointer.
std::uint64_t ScreenHash(Machine& m) {
  const TextScreen& s = m.screen;
  InputQueue& q = m.input;
  if (q.hashedScreenVersion != s.version) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Cell& c : s.cells) {
      h = Mix(h, (std::uint64_t{static_cast<std::uint8_t>(c.kind)} << 32) |
                     (std::uint64_t{c.lead} << 24) | (std::uint64_t{c.trail} << 16) |
                     (std::uint64_t{c.attr.colour} << 8) | (std::uint64_t{c.attr.blink} << 2) |
                     (std::uint64_t{c.attr.reverse} << 1) | std::uint64_t{c.attr.underline});
    }
    q.screenHash = h;
    q.hashedScreenVersion = s.version;
  }
  const Pointer& p = m.mouse.pointer;
  std::uint64_t h = q.screenHash;
  h = Mix(h, static_cast<std::uint64_t>(s.cursorColumn * 100 + s.cursorRow));
  h = Mix(h, static_cast<std::uint64_t>(s.windowLeft + 100 * s.windowTop + 10000 * s.windowRight +
                                        1000000 * s.windowBottom));
  h = Mix(h, (std::uint64_t{s.cursorShown} << 2) | (std::uint64_t{p.shown} << 1) |
                 std::uint64_t{s.functionKeyLine});
  h = Mix(h, static_cast<std::uint64_t>(p.shownLevel + 1000));
  return h;
}

std::uint64_t PlanesHash(Machine& m) {
  InputQueue& q = m.input;
  if (q.hashedPlanesVersion != m.planes.version) {
    std::uint64_t h = 1099511628211ull;
    for (const auto& plane : m.planes.bytes) {
      for (std::size_t i = 0; i < plane.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, plane.data() + i, sizeof word);
        h = Mix(h, word);
      }
    }
    q.planesHash = h;
    q.hashedPlanesVersion = m.planes.version;
  }
  return q.planesHash;
}

InputQueue::PollRecord Now(Machine& m, int extra) {
  return {true, m.input.eventsApplied, ScreenHash(m), PlanesHash(m), extra};
}

// True when the record shows that nothing has changed since the same query last ran; then
// the system is going round a loop without anything to do. Updates the record.
bool SameAsLastTime(Machine& m, InputQueue::PollRecord& record, int extra) {
  InputQueue::PollRecord now = Now(m, extra);
  bool same = record.valid && record.events == now.events && record.screen == now.screen &&
              record.planes == now.planes && record.extra == now.extra;
  record = now;
  return same;
}

}  // namespace

void CheckStop(Machine& m) {
  if (m.keyboard.stopPending) ActOnStop(m);
}

// Applies pending events in order, as a user's input reaches a program that polls fast. After
// a button event nothing more is applied until a query of that button has seen it, so that a
// click is never lost; after a pointer move a button or key event waits until the position has
// been read (or the system goes idle without reading it), so that a press is seen where it was
// made and a key acts after the move typed before it.
void ApplyPending(Machine& m) {
  InputQueue& q = m.input;
  while (!q.pending.empty() && q.unseenButton < 0) {
    if (q.unseenPointer && WaitsForThePointer(q.pending.front())) return;
    InputEvent event = q.pending.front();
    q.pending.pop_front();
    Apply(m, event);
  }
}

// Every query but ReadKeyCode: applies pending events; when the system is idle (nothing new
// since this query's last call), a waiting button event goes through, or else the front end
// blocks until input arrives. An idle system, one that waits for the mouse alone (the menu),
// would never reach a key read or a screen write: STOP acts there at once.
void Poll(Machine& m, InputQueue::PollRecord& record, int extra) {
  ApplyPending(m);
  if (!SameAsLastTime(m, record, extra)) return;
  CheckStop(m);
  if (!m.input.pending.empty()) {
    ForceNext(m);
  } else if (m.frontEnd != nullptr) {
    m.frontEnd->Present(m);
    m.frontEnd->WaitForInput(m);
    ApplyPending(m);
    CheckStop(m);
  }
  record = Now(m, extra);
}

}  // namespace console_internal

using console_internal::ApplyPending;
using console_internal::CheckStop;
using console_internal::ForceNext;
using console_internal::Poll;

bool KeyWaiting(Machine& m) {
  ApplyPending(m);
  if (m.keyboard.buffer.empty()) Poll(m, m.input.keyWaiting, 0);
  return !m.keyboard.buffer.empty();
}

std::uint8_t ReadKeyCode(Machine& m) {
  Keyboard& k = m.keyboard;
  for (;;) {
    ApplyPending(m);
    CheckStop(m);
    if (!k.buffer.empty()) break;
    if (!m.input.pending.empty()) {  // a button event waits for a query that is not coming
      ForceNext(m);
      continue;
    }
    if (m.frontEnd == nullptr) ExitProgram(kInputExhaustedExit, "no more input");
    m.frontEnd->Present(m);
    m.frontEnd->WaitForInput(m);
  }
  const Keyboard::WaitingByte next = k.buffer.front();
  k.buffer.pop_front();
  if (next.holds != kHoldsNothingNew) k.pseudoHeldKey = next.holds;
  ++m.input.eventsApplied;
  return next.byte;
}

TypedKey ReadTypedKey(Machine& m) {
  TypedKey key;
  key.code = ReadKeyCode(m);
  if (key.code == kSpecialKeyByte) {
    key.special = true;
    key.code = ReadKeyCode(m);
  }
  return key;
}

bool KeyHeld(Machine& m, int group, int mask) {
  const Keyboard& k = m.keyboard;
  if (group < 0 || group >= static_cast<int>(k.keysDown.size())) return false;
  Poll(m, m.input.keyHeld[group], mask);
  int bits = k.keysDown[group];
  if (!k.heldKeysSensed && k.pseudoHeldKey >= 0 && KeyGroup(k.pseudoHeldKey) == group) {
    bits |= KeyMask(k.pseudoHeldKey);
  }
  return (bits & mask) == mask;
}

void FlushKeyboard(Machine& m) {
  ApplyPending(m);
  m.keyboard.buffer.clear();
  ++m.input.eventsApplied;
}

void PostEvent(Machine& m, const InputEvent& event) { m.input.pending.push_back(event); }

}  // namespace pelmix
