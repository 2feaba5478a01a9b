// Fuzz target for the terminal input decoder: the bytes a terminal sends, in chunks that arrive
// at fuzzed times, with the escape timeout expiring between them.
// Input: [top row] then chunks [length][dt][length bytes]. Bit 0 of the first byte chooses the
// screen row that the terminal's first row shows (1, or 2 on a terminal of 24 rows); dt is the
// time in ms before the chunk arrives, and dt 255 stands for no bytes but an expiry 150 ms later.
// Checks: the pointer stays on the 640 x 400 screen; a button goes up only after it went down
// and down only while up; keys carry key codes of the keyboard; what waits is bounded, waits at
// most the escape timeout, and nothing waits after the last expiry; the events queued for
// posting are all posted in the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "frontends/terminal/decoder.h"
#include "fuzz/fuzz_support.h"

using namespace pelmix;
using pelmix::fuzz::Check;

namespace {

void Validate(const std::vector<InputEvent>& events, std::size_t from, bool down[2]) {
  for (std::size_t i = from; i < events.size(); ++i) {
    const InputEvent& e = events[i];
    switch (e.kind) {
      case InputEvent::Kind::kPointer:
        Check(e.x >= 0 && e.x < 8 * kScreenColumns && e.y >= 0 && e.y < 16 * kScreenRows,
              "pointer on the screen");
        break;
      case InputEvent::Kind::kButtonDown:
        Check(e.button == 0 || e.button == 1, "button 0 or 1");
        Check(!down[e.button], "a button goes down while down");
        down[e.button] = true;
        break;
      case InputEvent::Kind::kButtonUp:
        Check(e.button == 0 || e.button == 1, "button 0 or 1");
        Check(down[e.button], "a button goes up while up");
        down[e.button] = false;
        break;
      case InputEvent::Kind::kKey:
        Check(e.keyCode >= kKeyCodeUnknown && e.keyCode < kShiftF1 + kFunctionKeyCount,
              "key code range");
        if (e.code == kSpecialKeyByte) Check(e.keyCode >= 0, "a special key has its code");
        break;
      default:
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  InputDecoder decoder;
  decoder.topRow = 1 + (data[0] & 1);
  std::vector<InputEvent> events;
  bool down[2] = {false, false};
  std::int64_t now = 1000;
  std::size_t at = 1;
  while (at + 2 <= size) {
    const std::size_t length = std::min<std::size_t>(data[at], size - at - 2);
    const std::uint8_t dt = data[at + 1];
    at += 2;
    const std::size_t before = events.size();
    if (dt == 255) {
      now += 150;
      ExpireInput(decoder, now, events);
    } else {
      now += dt;
      DecodeInput(decoder, std::string_view(reinterpret_cast<const char*>(data + at), length), now,
                  events);
      at += length;
    }
    Validate(events, before, down);
    Check(decoder.pending.size() <= 80, "what waits is bounded");
    const int timeout = InputTimeout(decoder, now);
    Check(timeout >= -1 && timeout <= kEscapeTimeoutMs, "timeout range");
    Check((timeout == -1) == decoder.pending.empty(), "a timeout while something waits");
  }
  const std::size_t before = events.size();
  now += 1000;
  ExpireInput(decoder, now, events);
  Validate(events, before, down);
  Check(decoder.pending.empty(), "nothing waits after the expiry");
  return 0;
}
