// The host's keyboard as the PC-9801's, for the window front end.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calculator/line_input.h"
#include "console/keys.h"
#include "frontends/window/host_keys.h"
#include "support/front_end.h"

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
  FunctionKeyShifts shifts;
  std::vector<InputEvent> events;
  EXPECT_EQ(KeyDownEvents(key, modifiers, repeat, shifts, events), WindowRequest::kNone);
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
  FunctionKeyShifts shifts;
  std::vector<InputEvent> events;
  EXPECT_EQ(KeyDownEvents(SDLK_F11, KMOD_NONE, false, shifts, events),
            WindowRequest::kToggleFullScreen);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(HeldKeyCode(SDLK_DELETE), kKeyDel);
  EXPECT_EQ(HeldKeyCode(SDLK_a), KeyCodeOfByte('a'));
  EXPECT_EQ(HeldKeyCode(SDLK_F12), kKeyCodeUnknown);
}

// A function key sends what its press sent until it is released, whichever of it and SHIFT comes
// up first; its next press is read anew.
TEST(WindowKeys, AFunctionKeyKeepsItsShiftUntilReleased) {
  struct Step {
    enum class What { kDown, kRepeat, kUp } what;
    SDL_Keycode key;
    Uint16 modifiers;  // as the host has them at that moment
    const char* sent;  // for a key going down
  };
  using W = Step::What;
  const std::vector<std::vector<Step>> cases = {
      // SHIFT up first: f.3 still repeats shifted, then a new press is f.3.
      {{W::kDown, SDLK_LSHIFT, KMOD_LSHIFT, "down 70"},
       {W::kDown, SDLK_F3, KMOD_LSHIFT, "down 64, key 0/84"},
       {W::kUp, SDLK_LSHIFT, KMOD_NONE, ""},
       {W::kRepeat, SDLK_F3, KMOD_NONE, "key 0/84"},
       {W::kUp, SDLK_F3, KMOD_NONE, ""},
       {W::kDown, SDLK_F3, KMOD_NONE, "down 64, key 0/64"}},
      // f.3 up first, SHIFT still held: the next press is shifted again.
      {{W::kDown, SDLK_F3, KMOD_RSHIFT, "down 64, key 0/84"},
       {W::kUp, SDLK_F3, KMOD_RSHIFT, ""},
       {W::kDown, SDLK_F3, KMOD_RSHIFT, "down 64, key 0/84"},
       {W::kRepeat, SDLK_F3, KMOD_RSHIFT, "key 0/84"}},
      // SHIFT pressed while f.1 repeats: it stays f.1; f.2 held with it is its own.
      {{W::kDown, SDLK_F1, KMOD_NONE, "down 62, key 0/62"},
       {W::kRepeat, SDLK_F1, KMOD_LSHIFT, "key 0/62"},
       {W::kDown, SDLK_F2, KMOD_LSHIFT, "down 63, key 0/83"},
       {W::kRepeat, SDLK_F1, KMOD_LSHIFT, "key 0/62"},
       {W::kRepeat, SDLK_F2, KMOD_NONE, "key 0/83"}},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    FunctionKeyShifts shifts;
    for (std::size_t i = 0; i < cases[c].size(); ++i) {
      const Step& step = cases[c][i];
      if (step.what == W::kUp) {
        shifts.Release(step.key);
        continue;
      }
      std::vector<InputEvent> events;
      KeyDownEvents(step.key, step.modifiers, step.what == W::kRepeat, shifts, events);
      EXPECT_EQ(Written(events), step.sent) << "case " << c << ", step " << i;
    }
  }
}

TEST(WindowKeys, TypedTextIsAsciiOnly) {
  std::vector<InputEvent> events;
  TypedTextEvents("7A!\xC3\xA9 ", events);  // é has no PC-9801 key
  EXPECT_EQ(Written(events), "key 37/7, key 41/1d, key 21/1, key 20/34");
}

TEST(WindowKeys, AKeysCodeIsUnreadWhilePostedOrInTheTypeAheadBuffer) {
  Machine m;
  FunctionKeyShifts shifts;
  std::vector<InputEvent> events;
  KeyDownEvents(SDLK_DELETE, KMOD_NONE, false, shifts, events);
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

// One host key event: a key going down (or the keyboard repeating it), up, or typed text.
struct HostKey {
  enum class What { kDown, kRepeat, kUp, kText } what;
  SDL_Keycode key = SDLK_UNKNOWN;
  const char* text = "";
};
using HostBatch = std::vector<HostKey>;

HostBatch Tap(SDL_Keycode key) { return {{HostKey::What::kDown, key}, {HostKey::What::kUp, key}}; }
HostBatch Typed(SDL_Keycode key, const char* text) {
  return {
      {HostKey::What::kDown, key}, {HostKey::What::kText, key, text}, {HostKey::What::kUp, key}};
}

// The window's keyboard without the window: each time the system waits, the releases due go
// through, or else the next batch of host key events arrives, as the window posts them.
class HostKeyboard final : public FrontEnd {
 public:
  explicit HostKeyboard(std::vector<HostBatch> batches) : batches_(std::move(batches)) {}
  void Present(Machine&) override {}
  void WaitForInput(Machine& m) override {
    if (releases_.PostDue(m)) return;
    if (next_ == batches_.size()) throw testing::InputExhausted();
    for (const HostKey& k : batches_[next_++]) {
      std::vector<InputEvent> events;
      switch (k.what) {
        case HostKey::What::kDown:
        case HostKey::What::kRepeat:
          releases_.Press(HeldKeyCode(k.key));
          KeyDownEvents(k.key, KMOD_NONE, k.what == HostKey::What::kRepeat, shifts_, events);
          break;
        case HostKey::What::kUp:
          releases_.Release(m, HeldKeyCode(k.key));
          break;
        case HostKey::What::kText:
          TypedTextEvents(k.text, events);
          break;
      }
      testing::Post(m, events);
    }
  }

 private:
  std::vector<HostBatch> batches_;
  std::size_t next_ = 0;
  FunctionKeyShifts shifts_;
  PendingReleases releases_;
};

TEST(WindowKeys, BsAndDelInTheLineInputActOncePerTapAndRepeatWhileHeld) {
  const HostBatch left = Tap(SDLK_LEFT), enter = Tap(SDLK_RETURN);
  const HostBatch delDown = {{HostKey::What::kDown, SDLK_DELETE}};
  const HostBatch delRepeat = {{HostKey::What::kRepeat, SDLK_DELETE}};
  const HostBatch delUp = {{HostKey::What::kUp, SDLK_DELETE}};
  struct Case {
    const char* what;
    std::vector<HostBatch> keys;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a tap of DEL, its release with its press",
       {left, left, left, Tap(SDLK_DELETE), enter},
       "1245"},
      {"a tap of BS", {left, Tap(SDLK_BACKSPACE), enter}, "1235"},
      {"DEL held, repeating twice",
       {left, left, left, left, delDown, delRepeat, delRepeat, delUp, enter},
       "15"},
      {"a digit typed while DEL is held",
       {left, left, left, delDown, Typed(SDLK_7, "7"), delUp, Typed(SDLK_8, "8"), enter},
       "1285"},
  };
  for (const Case& c : cases) {
    Machine m;
    ConsoleStartup(m);
    m.keyboard.heldKeysSensed = true;
    HostKeyboard keyboard(c.keys);
    m.frontEnd = &keyboard;
    LongText result;
    LineInput(m, result, "12345");
    EXPECT_EQ(result.str(), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace pelmix
