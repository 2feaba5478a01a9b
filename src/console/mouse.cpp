#include "console/mouse.h"

#include <algorithm>

#include "console/internal.h"

namespace pelmix {
namespace console_internal {

bool MovePointer(Mouse& mouse, int x, int y) {
  Pointer& p = mouse.pointer;
  x = std::clamp(x, 0, kGraphicsWidth - 1);
  y = std::clamp(y, 0, kGraphicsHeight - 1);
  const bool moved = x != p.x || y != p.y;
  p.x = x;
  p.y = y;
  return moved;
}

bool SetButton(Mouse& mouse, int button, bool down) {
  MouseButton& b = mouse.buttons[static_cast<std::size_t>(button)];
  if (b.down == down) return false;
  b.down = down;
  ButtonEvents& events = down ? b.presses : b.releases;
  ++events.count;
  events.x = mouse.pointer.x;
  events.y = mouse.pointer.y;
  return true;
}

}  // namespace console_internal

namespace {

using console_internal::Poll;

// The masks of the pointer: an arrow, tip at (0, 0).
constexpr std::array<std::uint16_t, 16> kPointerRows = {
    0x8000, 0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00,
    0xFF80, 0xFFC0, 0xFFE0, 0x0E00, 0x0E00, 0x0700, 0x0700, 0x0380};
constexpr std::array<std::uint16_t, 5> kPerButtonExtraRows = {0x0380, 0x01C0, 0x01C0, 0x00E0,
                                                              0x00E0};

void ResetDriver(Mouse& mouse) {
  mouse.pointer.shownLevel = -1;
  mouse.pointer.shown = false;
  for (MouseButton& b : mouse.buttons) b.presses.count = b.releases.count = 0;
  mouse.status = MouseStatus{};
}

// The four button calls: the presses or the releases of one button since the last such call.
// The left button's calls (functions 5 and 6) and the right button's in the per-button
// convention (7 and 8) report the button's state, the count and the place of the last one; in
// the other convention the right button's (5 and 6 with BX = 1) report only its state, in
// bit 1, which the record keeps as rightDown all the same.
void ButtonInfo(Machine& m, int button, bool releases) {
  auto index = static_cast<std::size_t>(button);
  Poll(m, m.input.buttonInfo[index][releases ? 1 : 0], 0);
  if (m.input.unseenButton == button) m.input.unseenButton = -1;
  Mouse& mouse = m.mouse;
  MouseButton& b = mouse.buttons[index];
  ButtonEvents& events = releases ? b.releases : b.presses;
  (button == kLeftButton ? mouse.status.leftDown : mouse.status.rightDown) = b.down ? 1 : 0;
  if (button == kLeftButton || mouse.perButtonDriver) {
    mouse.status.count = static_cast<std::int16_t>(events.count);
    mouse.status.x = static_cast<std::int16_t>(events.x);
    mouse.status.y = static_cast<std::int16_t>(events.y);
  }
  events.count = 0;
}

}  // namespace

void MouseInit(Machine& m) {
  ResetDriver(m.mouse);
  m.mouse.perButtonDriver = m.mouse.installedDriverIsPerButton;  // a two-button one changes BX
}

void MouseSetPointer(Machine& m) {
  auto& masks = m.mouse.pointer.masks;
  masks.fill(0);
  if (m.mouse.perButtonDriver) {
    for (int i = 0; i < 16; ++i) {
      masks[2 * i] = static_cast<std::uint8_t>(kPointerRows[i] >> 8);
      masks[2 * i + 1] = static_cast<std::uint8_t>(kPointerRows[i]);
    }
    for (int i = 0; i < 5; ++i) {
      masks[32 + 2 * i] = static_cast<std::uint8_t>(kPerButtonExtraRows[i] >> 8);
      masks[32 + 2 * i + 1] = static_cast<std::uint8_t>(kPerButtonExtraRows[i]);
    }
  } else {
    for (int i = 0; i < 16; ++i) {
      auto screen = static_cast<std::uint16_t>(~kPointerRows[i]);
      masks[2 * i] = static_cast<std::uint8_t>(screen);
      masks[2 * i + 1] = static_cast<std::uint8_t>(screen >> 8);
      masks[32 + 2 * i] = static_cast<std::uint8_t>(kPointerRows[i]);
      masks[32 + 2 * i + 1] = static_cast<std::uint8_t>(kPointerRows[i] >> 8);
    }
  }
  m.mouse.pointer.shapeSet = true;
}

void MouseShow(Machine& m) {
  Pointer& p = m.mouse.pointer;
  if (p.shownLevel < 0) ++p.shownLevel;
  p.shown = true;
}

void MouseHide(Machine& m) {
  Pointer& p = m.mouse.pointer;
  --p.shownLevel;
  p.shown = false;
}

void MouseShutdown(Machine& m) {
  if (m.mouse.pointer.shown) MouseHide(m);
  ResetDriver(m.mouse);
}

void MouseRead(Machine& m) {
  Poll(m, m.input.mouseRead, 0);
  m.input.unseenPointer = false;
  m.mouse.status.x = static_cast<std::int16_t>(m.mouse.pointer.x);
  m.mouse.status.y = static_cast<std::int16_t>(m.mouse.pointer.y);
}

void MouseSetPosition(Machine& m, int x, int y) {
  console_internal::ApplyPending(m);  // moves made before the call do not override it
  console_internal::MovePointer(m.mouse, x, y);
}

void LeftPressInfo(Machine& m) { ButtonInfo(m, kLeftButton, false); }
void LeftReleaseInfo(Machine& m) { ButtonInfo(m, kLeftButton, true); }
void RightPressInfo(Machine& m) { ButtonInfo(m, kRightButton, false); }
void RightReleaseInfo(Machine& m) { ButtonInfo(m, kRightButton, true); }

void InterruptsOn(Machine& m) { m.interruptsEnabled = true; }
void InterruptsOff(Machine& m) { m.interruptsEnabled = false; }

}  // namespace pelmix
