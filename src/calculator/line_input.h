// The one-line input field: edits a short number text in place at the console cursor.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "text/fixed_text.h"

namespace pelmix {

// The state of one LineInput call.
struct EditField {
  Text<50> text;
  std::uint8_t length = 0;
  std::uint8_t cursor = 1;  // where the next byte goes, 1 .. length + 1
  std::uint8_t column = 1;  // window-relative position of the field's first cell
  std::uint8_t row = 1;
  std::uint8_t key = 0;
  bool running = true;
  std::uint16_t editAttribute = kReverseOn;  // reverse video while the text is shown
  std::uint16_t restoreAttribute = 0;        // reverse video as the caller had it
};

// Edits initial (cut to 50 bytes) at the cursor: digits and "." are inserted, the arrow keys
// move, BS and DEL delete (sensed as held keys, so they repeat with the keyboard). RETURN keeps
// the text, ESC gives the empty text. Reverse video is as it was on return.
void LineInput(Machine& m, LongText& result, std::string_view initial);

// The field's inner steps, on the running call's state.
void ShowField(Machine& m, EditField& f);
void CursorLeft(Machine& m, EditField& f);
void CursorRight(Machine& m, EditField& f);
void TypeChar(Machine& m, EditField& f);
void InsertAt(EditField& f, int position, std::uint8_t byte);
void DeleteAt(EditField& f, int position);
void DeleteChar(Machine& m, EditField& f);
void BackSpace(Machine& m, EditField& f);

}  // namespace pelmix
