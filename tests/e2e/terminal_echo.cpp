// A small program for the terminal's whole-program tests: it runs the terminal front end over
// the console operations and shows on screen what arrives. Row 1: "echo ready"; row 3: the
// last key codes read ("K61" a byte, "S3A" a special key); row 5: the pointer's cell, the
// buttons and a count of presses; row 9: Shift-JIS text. "q" ends it with exit code 0, "E" with
// a run-time error (101); STOP ends it as it would end the system.
#include <cstdio>
#include <string>

#include "console/console.h"
#include "frontends/terminal/terminal_frontend.h"
#include "text/exit.h"

using namespace pelmix;

namespace {

void Show(Machine& m, int row, const std::string& text) {
  MoveCursor(m, 1, row);
  std::string padded = text;
  padded.resize(79, ' ');
  WriteText(m, padded);
}

}  // namespace

int main() {
  static Machine m;
  ConsoleStartup(m);
  TerminalFrontEnd frontEnd;
  std::string error;
  if (!frontEnd.Start(error)) {
    std::fprintf(stderr, "terminal_echo: %s\n", error.c_str());
    return 1;
  }
  SetExitHook(RestoreTerminal);
  m.frontEnd = &frontEnd;
  SetCursorMode(m, 2);
  MouseInit(m);
  Show(m, 1, "echo ready");
  // Shift-JIS on screen: a frame code, kanji and half-width katakana.
  MoveCursor(m, 1, 9);
  WriteText(m, "\x86\x4f\x86\x43\x86\x53 \x8a\xbf\x8e\x9a \xb1\xb2\xb3");
  std::string keys;
  int clicks = 0;
  bool wasLeft = false, wasRight = false;
  std::string lastMouse;
  for (;;) {
    while (KeyWaiting(m)) {
      const std::uint8_t k = ReadKeyCode(m);
      char buf[8];
      if (k == 0) {
        std::snprintf(buf, sizeof buf, "S%02X", ReadKeyCode(m));
      } else {
        std::snprintf(buf, sizeof buf, "K%02X", k);
      }
      if (k == 'E') RunTimeError(DosError::kDiskWriteError);
      if (k == 'q') {
        m.frontEnd = nullptr;
        frontEnd.Stop();
        return 0;
      }
      keys += keys.empty() ? buf : std::string(" ") + buf;
      while (keys.size() > 64) keys.erase(0, keys.find(' ') + 1);  // the last keys only
      Show(m, 3, "keys " + keys);
    }
    MouseRead(m);
    const int x = m.mouse.status.x, y = m.mouse.status.y;
    LeftPressInfo(m);
    const bool left = m.mouse.status.leftDown;
    RightPressInfo(m);
    const bool right = m.mouse.status.rightDown;
    if (left && !wasLeft) ++clicks;
    if (right && !wasRight) ++clicks;
    wasLeft = left;
    wasRight = right;
    const std::string mouse = "mouse " + std::to_string(x / 8 + 1) + "," +
                              std::to_string(y / 16 + 1) + (left ? " L" : " -") +
                              (right ? " R" : " -") + " clicks " + std::to_string(clicks);
    if (mouse != lastMouse) {
      Show(m, 5, mouse);
      lastMouse = mouse;
    }
  }
}
