// The console's text screen and the display memory reached directly.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/machine.h"

namespace pelmix {

// The values that callers pass for the attributes: a colour 0-15 plus kBlink blinks;
// SetReverse and SetUnderline take 0 for off.
inline constexpr int kBlink = 0x100;
inline constexpr int kReverseOn = 0x200;
inline constexpr int kUnderlineOn = 0x400;

// Start-up of the console (key table in place, screen of 25 rows).
void ConsoleStartup(Machine& m);

void MoveCursor(Machine& m, int column, int row);
int CursorColumn(const Machine& m);
int CursorRow(const Machine& m);
void SetWindow(Machine& m, int x1, int y1, int x2, int y2);
void ClearWindow(Machine& m);
void WriteText(Machine& m, std::string_view text);
void SetTextColor(Machine& m, int colour);
void SetReverse(Machine& m, int flag);
void SetUnderline(Machine& m, int flag);
// The text colour and reverse video (on or off) for what is written next, as the system's
// settings hold them: SetTextColor and SetReverse in one.
void SetColours(Machine& m, int colour, bool reverse);
bool ReverseIsOn(const Machine& m);
void SetCursorMode(Machine& m, int mode);
int ConsoleRows(const Machine& m);  // 25, or 24 while the function-key line is shown
// Shows or hides the function-key line (front ends; the system never changes it).
void SetFunctionKeyLine(Machine& m, bool shown);
int DosMajorVersion(const Machine& m);

// Memory reached directly: a byte of a graphics plane (offset 80 * line + byte column), and a
// word of the text screen's character memory (segment A000h), little-endian, from the cells.
std::uint8_t& PlaneByte(Machine& m, Plane plane, int offset);
std::uint16_t TextMemoryWord(const Machine& m, int byteOffset);

}  // namespace pelmix
