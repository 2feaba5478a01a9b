/*
 * Writes the machine's state as text for the script's dumps, without changing the machine.
 * ScreenDump gives a line of cursor, window and pointer state, then the 25 rows and, if asked,
 * grids of their colours and flags. PlanesDump compares the planes with a reference: DescribeLine
 * sums up one pixel line, and neighbouring lines with the same summary are merged.
 */
#include <string>

#include "console/glyphs.h"
#include "frontends/script/script.h"

namespace pelmix::script {
namespace {

// Pads to two digits, " 7|" and "25|", so that the columns of all rows line up.
std::string RowLabel(int row) {
  std::string s = std::to_string(row);
  if (s.size() < 2) s = " " + s;
  return s + "|";
}

const char* kPlaneNames[3] = {"blue", "red", "green"};

// The differing bytes of one pixel line, as runs: "23-56 zero, 60 changed"; "" when none.
std::string DescribeLine(const std::array<std::uint8_t, kPlaneBytes>& plane,
                         const std::array<std::uint8_t, kPlaneBytes>& reference, int line) {
  std::string out;
  int b = 0;
  while (b < 80) {
    int offset = line * 80 + b;
    if (plane[offset] == reference[offset]) {
      ++b;
      continue;
    }
    int first = b;
    bool allZero = true;
    while (b < 80 && plane[line * 80 + b] != reference[line * 80 + b]) {
      // A run is "zero" only if every byte in it is 0 now; 0, 0, 7 counts as "changed".
      allZero = allZero && plane[line * 80 + b] == 0;
      ++b;
    }
    if (!out.empty()) out += ", ";
    out += std::to_string(first);
    if (b - 1 > first) out += "-" + std::to_string(b - 1);
    out += allZero ? " zero" : " changed";
  }
  return out;
}

}  // namespace

std::string ScreenDump(const Machine& m, int line, bool withAttributes) {
  std::string out = "== screen at line " + std::to_string(line) + "\n";
  const TextScreen& s = m.screen;
  const Pointer& p = m.mouse.pointer;
  // The cursor is printed as stored, relative to the window, unlike in the picture. The pointer's
  // "shown" follows its level alone, whether or not a shape is set.
  out += "cursor " + std::to_string(s.cursorColumn) + " " + std::to_string(s.cursorRow) +
         (s.cursorShown ? " shown" : " hidden") + "; window " + std::to_string(s.windowLeft) + " " +
         std::to_string(s.windowTop) + " " + std::to_string(s.windowRight) + " " +
         std::to_string(s.windowBottom) + "; rows " + std::to_string(ConsoleRows(m)) +
         "; pointer " + std::to_string(p.x) + " " + std::to_string(p.y) +
         (p.shownLevel >= 0 ? " shown" : " hidden") + "\n";
  out += "-- text\n";
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string text;
    for (int c = 1; c <= kScreenColumns; ++c) text += CellGlyph(CellAt(m, c, r));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += RowLabel(r) + text + "\n";
  }
  if (!withAttributes) return out;
  out += "-- colours\n";
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string row;
    // Not trimmed, unlike the text: each row has 80 digits, one a cell.
    for (int c = 1; c <= kScreenColumns; ++c)
      row += "0123456789abcdef"[CellAt(m, c, r).attr.colour & 15];
    out += RowLabel(r) + row + "\n";
  }
  out += "-- flags\n";
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string row;
    for (int c = 1; c <= kScreenColumns; ++c) {
      const CellAttr& a = CellAt(m, c, r).attr;
      // The flags add up to one digit: reverse and blink give 5.
      int bits = (a.reverse ? 1 : 0) | (a.underline ? 2 : 0) | (a.blink ? 4 : 0);
      row += bits == 0 ? '.' : static_cast<char>('0' + bits);
    }
    out += RowLabel(r) + row + "\n";
  }
  return out;
}

std::string PlanesDump(const Machine& m, int line,
                       const std::array<std::array<std::uint8_t, kPlaneBytes>, 3>& reference) {
  std::string out = "== planes at line " + std::to_string(line) + "\n";
  for (int p = 0; p < 3; ++p) {
    std::string body;
    int runStart = -1;
    std::string runText;
    auto close = [&](int lastLine) {
      // Nothing to write before the first run, or for lines equal to the reference.
      if (runStart < 0 || runText.empty()) return;
      body += "  lines " + std::to_string(runStart);
      if (lastLine > runStart) body += "-" + std::to_string(lastLine);
      body += ": bytes " + runText + "\n";
    };
    for (int y = 0; y < 400; ++y) {
      std::string text = DescribeLine(m.planes.bytes[p], reference[p], y);
      if (runStart >= 0 && text == runText) continue;
      close(y - 1);
      runStart = y;
      runText = text;
    }
    // Without this, a run that reaches the last line would be lost.
    close(399);
    out += std::string(kPlaneNames[p]) + (body.empty() ? ": as filled\n" : ":\n" + body);
  }
  return out;
}

}  // namespace pelmix::script
