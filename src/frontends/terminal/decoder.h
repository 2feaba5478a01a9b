// Terminal input as PC-9801 input: a pure decoder from the bytes a terminal sends, and the time
// they arrived, to the machine's input events. It knows nothing of file descriptors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/keys.h"

namespace pelmix {

// How long a lone ESC waits for the rest of an escape sequence before it counts as the ESC key.
inline constexpr std::int64_t kEscapeTimeoutMs = 100;

struct InputDecoder {
  std::string pending;              // an unfinished escape sequence or UTF-8 character
  std::int64_t pendingSince = 0;    // when its first byte arrived (ms)
  bool skipping = false;            // inside an over-long escape sequence, dropped to its end
  int topRow = 1;                   // the screen row that the terminal shows in its first row
  int lastColumn = 0, lastRow = 0;  // last pointer cell reported, on the screen (0: none yet)
  bool leftDown = false, rightDown = false;
};

// The pixel that stands for cell (column, row) of the 80 x 25 screen: the middle of the cell.
// Cells outside the screen are clamped to its edge, as the mouse driver keeps the pointer on the
// screen. A mouse report's terminal row is the screen row topRow - 1 further down.
int PixelXOfColumn(int column);
int PixelYOfRow(int row);

// Decodes bytes that arrived at time now (ms, any monotonic clock), appending events. A sequence
// split across calls is completed by a later call that comes within kEscapeTimeoutMs.
void DecodeInput(InputDecoder& decoder, std::string_view bytes, std::int64_t now,
                 std::vector<InputEvent>& events);

// Resolves an unfinished sequence that has waited kEscapeTimeoutMs by now: a lone ESC becomes
// the ESC key. Call when no more bytes came in time.
void ExpireInput(InputDecoder& decoder, std::int64_t now, std::vector<InputEvent>& events);

// Milliseconds from now until ExpireInput has something to do, or -1 when nothing is pending.
int InputTimeout(const InputDecoder& decoder, std::int64_t now);

}  // namespace pelmix
