// Fuzz target for the script front end's parser: any text parses or fails with a message.
// Checks: a failure has its message; the commands' line numbers ascend and lie in the source;
// places, colours, plane bytes, buttons and held keys lie in their ranges.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "frontends/script/script.h"
#include "fuzz/fuzz_support.h"

using namespace pelmix;
using namespace pelmix::script;
using pelmix::fuzz::Check;

namespace {

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

bool IsByte(int v) { return v >= 0 && v <= 255; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  Script script;
  std::string error;
  if (!ParseScript(source, script, error)) {
    Check(!error.empty(), "a failure has its message");
    return 0;
  }
  int lines = 1;
  for (const char c : source) lines += c == '\n';
  int last = 0;
  for (const Command& c : script.commands) {
    Check(c.line >= 1 && c.line <= lines, "line in the source");
    Check(c.line >= last, "lines ascend");
    last = c.line;
    for (const InputEvent& e : c.events) {
      switch (e.kind) {
        case InputEvent::Kind::kPointer:  // the machine keeps the pointer on the screen
          Check(e.x >= -32768 && e.x <= 32767 && e.y >= -32768 && e.y <= 32767, "move range");
          break;
        case InputEvent::Kind::kButtonDown:
        case InputEvent::Kind::kButtonUp:
          Check(e.button == 0 || e.button == 1, "button");
          break;
        case InputEvent::Kind::kKeyDown:
        case InputEvent::Kind::kKeyUp:
          Check(e.keyCode >= 0 && e.keyCode < kKeyCodeCount, "held key code");
          break;
        default:
          break;
      }
    }
    switch (c.kind) {
      case Command::Kind::kPoke:
        Check(OnScreen(c.a, c.b) && c.c >= 0 && c.c <= 15, "poke place and colour");
        break;
      case Command::Kind::kCursor:
        Check(OnScreen(c.a, c.b), "cursor place");
        break;
      case Command::Kind::kPointer:
        Check(c.a >= 0 && c.a < 8 * kScreenColumns && c.b >= 0 && c.b < 16 * kScreenRows,
              "pointer place");
        break;
      case Command::Kind::kPlanesFill:
        Check(IsByte(c.a) && IsByte(c.b) && IsByte(c.c), "plane bytes");
        break;
      case Command::Kind::kDosVersion:
        Check(IsByte(c.a), "DOS version");
        break;
      default:
        break;
    }
  }
  return 0;
}
