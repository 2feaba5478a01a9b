// The host's keyboard as the PC-9801's, for the window front end.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "frontends/window/host_keys.h"

namespace pelmix {
namespace {

// The events written out: "down 39, key 0/39" (key code in hex; a key's byte, then its code).
std::string Written(const std::vector<InputEvent>& events) {
  std::ostringstream s;
  s << std::hex;
  for (const InputEvent& e : events) {
    if (s.tellp() > 0) s << ", ";
    switch (e.kind) {
      case InputEvent::Kind::kKeyDown:
        s << "down " << e.keyCode;
        break;
      case InputEvent::Kind::kKey:
        s << "key " << int{e.code} << "/" << e.keyCode;
        break;
      case InputEvent::Kind::kStop:
        s << "stop";
        break;
      default:
        s << "other";
        break;
    }
  }
  return s.str();
}

std::string Down(SDL_Keycode key, Uint16 modifiers = KMOD_NONE, bool repeat = false) {
  std::vector<InputEvent> events;
  EXPECT_EQ(KeyDownEvents(key, modifiers, repeat, events), WindowRequest::kNone);
  return Written(events);
}

TEST(WindowKeys, PressesAsThePc9801Keys) {
  EXPECT_EQ(Down(SDLK_DELETE), "down 39, key 0/39");
  EXPECT_EQ(Down(SDLK_DELETE, KMOD_NONE, true), "key 0/39");  // a repeat: no new press
  EXPECT_EQ(Down(SDLK_PAGEUP), "down 37, key 0/37");          // ROLL DOWN, as in the terminal
  EXPECT_EQ(Down(SDLK_PAGEDOWN), "down 36, key 0/36");
  EXPECT_EQ(Down(SDLK_END), "down 3f, key 0/3f");  // HELP
  EXPECT_EQ(Down(SDLK_HOME), "down 3e, key 0/3e");
  EXPECT_EQ(Down(SDLK_F3), "down 64, key 0/64");
  EXPECT_EQ(Down(SDLK_F3, KMOD_LSHIFT), "down 64, key 0/84");
  EXPECT_EQ(Down(SDLK_BACKSPACE), "down e, key 8/e");
  EXPECT_EQ(Down(SDLK_RETURN), "down 1c, key d/1c");
  EXPECT_EQ(Down(SDLK_ESCAPE), "down 0, key 1b/0");
  EXPECT_EQ(Down(SDLK_5), "down 5");  // its text comes as typed text
  EXPECT_EQ(Down(SDLK_LSHIFT), "down 70");
  EXPECT_EQ(Down(SDLK_c, KMOD_LCTRL), "stop");
  EXPECT_EQ(Down(SDLK_F12), "");
  std::vector<InputEvent> events;
  EXPECT_EQ(KeyDownEvents(SDLK_F11, KMOD_NONE, false, events), WindowRequest::kToggleFullScreen);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(HeldKeyCode(SDLK_DELETE), kKeyDel);
  EXPECT_EQ(HeldKeyCode(SDLK_a), KeyCodeOfByte('a'));
  EXPECT_EQ(HeldKeyCode(SDLK_F12), kKeyCodeUnknown);
}

TEST(WindowKeys, TypedTextIsAsciiOnly) {
  std::vector<InputEvent> events;
  TypedTextEvents("7A!\xC3\xA9 ", events);  // é has no PC-9801 key
  EXPECT_EQ(Written(events), "key 37/7, key 41/1d, key 21/1, key 20/34");
}

TEST(WindowKeys, AKeysCodeIsUnreadWhilePostedOrInTheTypeAheadBuffer) {
  Machine m;
  std::vector<InputEvent> events;
  KeyDownEvents(SDLK_DELETE, KMOD_NONE, false, events);
  for (const InputEvent& e : events) PostEvent(m, e);
  EXPECT_TRUE(KeyCodeUnread(m, kKeyDel));
  EXPECT_FALSE(KeyCodeUnread(m, kKeyBs));
  EXPECT_TRUE(KeyWaiting(m));  // applied: now in the type-ahead buffer
  EXPECT_TRUE(KeyCodeUnread(m, kKeyDel));
  EXPECT_EQ(ReadKeyCode(m), kSpecialKeyByte);
  EXPECT_FALSE(KeyCodeUnread(m, kKeyDel));  // read: its release may go through
  EXPECT_EQ(ReadKeyCode(m), kKeyDel);
  EXPECT_TRUE(KeyHeld(m, KeyGroup(kKeyDel), KeyMask(kKeyDel)));
}

}  // namespace
}  // namespace pelmix
