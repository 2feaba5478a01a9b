#include "calculator/line_input.h"

#include "console/keys.h"
#include "text/sjis.h"

namespace pelmix {
namespace {

constexpr int kFieldCapacity = 50;

// The bounds checks and the append test read length, not the text, so this must follow every
// change of the text.
void SyncLength(EditField& f) { f.length = static_cast<std::uint8_t>(f.text.size()); }

}  // namespace

void ShowField(Machine& m, EditField& f) {
  const int width = m.screen.windowRight - m.screen.windowLeft + 1;
  const int height = m.screen.windowBottom - m.screen.windowTop + 1;
  // Nothing goes into the window's last cell, which would scroll the window; the text past it
  // is still edited and given back whole.
  MoveCursor(m, f.column, f.row);
  WriteText(m, BeforeLastCell(f.text.view(), f.column, f.row, width, height));
  SetReverse(m, f.restoreAttribute);
  // Two blanks wipe out what a deletion left behind.
  WriteText(m, BeforeLastCell("  ", CursorColumn(m), CursorRow(m), width, height));
  SetReverse(m, f.editAttribute);
  // The console wraps at the window's edge; follow it to the cell of the cursor position.
  int x = f.column + f.cursor - 1;
  int y = f.row;
  while (width > 0 && x > width) {
    x -= width;
    ++y;
  }
  MoveCursor(m, x, y);
}

void CursorLeft(Machine& m, EditField& f) {
  if (f.cursor > 1) --f.cursor;
  ShowField(m, f);
}

void CursorRight(Machine& m, EditField& f) {
  if (f.cursor <= f.length) ++f.cursor;
  ShowField(m, f);
}

void InsertAt(EditField& f, int position, std::uint8_t byte) {
  if (f.length >= kFieldCapacity || position < 1 || position > f.length + 1) return;
  char* bytes = f.text.data();
  // Runs from the end down, so that no byte is overwritten before it has moved.
  for (int i = f.length; i >= position; --i) bytes[i] = bytes[i - 1];
  bytes[position - 1] = static_cast<char>(byte);
  f.text.SetSize(f.length + 1u);
  SyncLength(f);
  ++f.cursor;
}

void DeleteAt(EditField& f, int position) {
  // The cursor may stand one past the text, where there is nothing to delete.
  if (position < 1 || position > f.length) return;
  char* bytes = f.text.data();
  for (int i = position; i < f.length; ++i) bytes[i - 1] = bytes[i];
  f.text.SetSize(f.length - 1u);
  SyncLength(f);
}

void TypeChar(Machine& m, EditField& f) {
  if (f.length >= kFieldCapacity) return;  // a full field drops the byte
  if (f.cursor == f.length + 1) {
    f.text += static_cast<char>(f.key);
    SyncLength(f);
    ++f.cursor;
  } else {
    InsertAt(f, f.cursor, f.key);
  }
  ShowField(m, f);
}

void DeleteChar(Machine& m, EditField& f) {
  FlushKeyboard(m);
  f.key = 0;  // the key just read does nothing more
  DeleteAt(f, f.cursor);
  ShowField(m, f);
}

void BackSpace(Machine& m, EditField& f) {
  if (f.cursor <= 1) return;
  // Stepping left first puts the cursor on the byte to remove: "123" with cursor 3 becomes "13"
  // with cursor 2.
  CursorLeft(m, f);
  DeleteChar(m, f);
}

void LineInput(Machine& m, LongText& result, std::string_view initial) {
  EditField f;
  // Must be read before reverse video is switched on below, or the caller's state would be lost.
  f.restoreAttribute = ReverseIsOn(m) ? kReverseOn : 0;
  f.editAttribute = kReverseOn;
  f.column = static_cast<std::uint8_t>(CursorColumn(m));
  f.row = static_cast<std::uint8_t>(CursorRow(m));
  f.text = initial;
  SyncLength(f);
  f.cursor = static_cast<std::uint8_t>(f.length + 1);
  SetReverse(m, f.editAttribute);
  ShowField(m, f);

  while (f.running) {
    f.key = ReadKeyCode(m);
    bool special = f.key == kSpecialKeyByte;
    if (special) f.key = ReadKeyCode(m);
    if (KeyHeld(m, KeyGroup(kKeyBs), KeyMask(kKeyBs))) BackSpace(m, f);
    if (KeyHeld(m, KeyGroup(kKeyDel), KeyMask(kKeyDel))) DeleteChar(m, f);
    if (special) {
      // DeleteChar clears the key, so a held DEL swallows the arrow read with it.
      if (f.key == kKeyLeftArrow) {
        CursorLeft(m, f);
      } else if (f.key == kKeyRightArrow) {
        CursorRight(m, f);
      }
    } else if (f.key == kReturnByte) {
      f.running = false;
    } else if (f.key == kEscByte) {
      // The caller sees only the empty text, the same as RETURN on an emptied field.
      f.text.clear();
      SyncLength(f);
      f.running = false;
    } else if (f.key == '.' || (f.key >= '0' && f.key <= '9')) {
      TypeChar(m, f);
    }
  }
  SetReverse(m, f.restoreAttribute);
  result = f.text;
}

}  // namespace pelmix
