// The PC-9801 console, keyboard, mouse driver and graphics memory as the system sees them:
// the operations act on one emulated machine (Machine), which front ends feed and show.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>

namespace pelmix {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// Exit code when the system waits for input that can never come (no front end to wait in, or
// a script that has run out).
inline constexpr int kInputExhaustedExit = 90;

// What one cell of the text screen shows.
enum class CellKind : std::uint8_t {
  kSingle,      // a one-byte code in `lead` (ASCII, half-width katakana, a one-byte graphic code)
  kNarrowPair,  // a double-byte code drawn in one cell (0x8540-0x869E): `lead`, `trail`
  kLeftHalf,    // left cell of a two-cell character `lead`, `trail`
  kRightHalf,   // right cell of the same character
};

struct CellAttr {
  std::uint8_t colour = 7;  // 0-15: bit 0 blue, bit 1 green, bit 2 red; bit 3 shows nothing
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool operator==(const CellAttr&) const = default;
};

struct Cell {
  CellKind kind = CellKind::kSingle;
  std::uint8_t lead = 0x20;
  std::uint8_t trail = 0;
  CellAttr attr;
  bool operator==(const Cell&) const = default;
};

enum class Plane : std::uint8_t { kBlue = 0, kRed = 1, kGreen = 2 };
inline constexpr int kPlaneBytes = 80 * 400;

// The mouse record that the button and position calls fill.
struct MouseStatus {
  std::uint8_t leftDown = 0;
  std::uint8_t rightDown = 0;
  std::int16_t count = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
};

// One input event from a front end. Events are applied to the machine one at a time.
struct InputEvent {
  enum class Kind : std::uint8_t {
    kPointer,     // the pointer moved to (x, y) in pixels
    kButtonDown,  // button 0 left, 1 right
    kButtonUp,
    kKey,      // a key arrived: `code` its byte, or 0 and `keyCode` for a special key; the key
               // counts as held from its arrival until the next key is read
    kKeyDown,  // a key is held down (front ends that can sense it): `keyCode`
    kKeyUp,    // released
    kStop,     // the STOP key
  };
  Kind kind = Kind::kPointer;
  int x = 0;
  int y = 0;
  int button = 0;
  std::uint8_t code = 0;
  int keyCode = -1;  // PC-9801 key code (0-127), also for ordinary keys where known (BS 0x0E);
                     // -1 when unknown
};

struct Machine;

// A front end shows the machine and feeds it input.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Shows what changed since the last call.
  virtual void Present(Machine& machine) = 0;
  // Blocks until at least one event has been posted (PostEvent). May end the program.
  virtual void WaitForInput(Machine& machine) = 0;
};

// The emulated machine. The system reaches it only through the operations below.
struct Machine {
  // Text screen, absolute positions: cells[(row - 1) * 80 + (column - 1)].
  std::array<Cell, kScreenColumns * kScreenRows> cells{};
  int windowLeft = 1, windowTop = 1, windowRight = 80, windowBottom = 25;
  int cursorColumn = 1, cursorRow = 1;  // relative to the window
  bool cursorShown = true;
  bool functionKeyLine = false;  // shown: the console has 24 rows
  CellAttr attr;                 // the current attribute
  bool stopPending = false;
  int screenVersion = 0;  // counts changes of the text screen (cells, cursor)

  // Graphics planes: blue, red, green.
  std::array<std::array<std::uint8_t, kPlaneBytes>, 3> planes{};
  std::uint8_t planeScratch = 0;  // stands in for bytes outside the planes
  int planesVersion = 0;          // counts writable accesses to the planes
  bool interruptsEnabled = true;

  // Keyboard: waiting key codes, and the key-state matrix (16 groups of 8 keys).
  std::deque<std::uint8_t> keyBuffer;
  std::deque<int> keyBufferHeld;            // per buffered byte: the key code that a read of it
                                            // makes held (-1 unknown), -2 for a special's code
  std::array<std::uint8_t, 16> keysDown{};  // sensed by a front end (kKeyDown / kKeyUp)
  int pseudoHeldKey = -1;                   // key code held from arrival until the next read
  int dosMajorVersion = 6;

  // Mouse driver.
  MouseStatus mouseStatus;
  bool driverIsPerButton = true;  // the convention the emulated driver follows
  bool perButtonDriver = true;    // set by MouseInit, cleared by /Q
  int pointerX = 320, pointerY = 200;
  bool leftDown = false, rightDown = false;
  int leftPresses = 0, leftReleases = 0, rightPresses = 0, rightReleases = 0;
  int leftPressX = 0, leftPressY = 0, leftReleaseX = 0, leftReleaseY = 0;
  int rightPressX = 0, rightPressY = 0, rightReleaseX = 0, rightReleaseY = 0;
  int pointerShownLevel = -1;  // the driver's show counter: shown while >= 0
  bool pointerShown = false;   // what MouseShow / MouseHide remember
  // The masks handed to the driver by MouseSetPointer, as the bytes at ES:DX.
  std::array<std::uint8_t, 64> pointerMasks{};
  bool pointerShapeSet = false;

  // Input not yet applied. After a button event is applied, the events after it wait until a
  // query of that button (-1 none, 0 left, 1 right) has seen the state; after a pointer move,
  // a button event waits until MouseRead has seen the new position.
  std::deque<InputEvent> pending;
  int unseenButton = -1;
  bool unseenPointer = false;
  int eventsApplied = 0;  // counts applied events and keys read

  // Idle detection: what each kind of query saw last time; a query that finds nothing new
  // since its own last call waits in the front end.
  struct PollRecord {
    bool valid = false;
    int events = 0;
    std::uint64_t screen = 0, planes = 0;
    int extra = 0;
  };
  int hashedScreenVersion = -1, hashedPlanesVersion = -1;
  std::uint64_t screenHash = 0, planesHash = 0;
  std::array<PollRecord, 8> pollRecords{};
  std::array<PollRecord, 16> keyHeldRecords{};

  FrontEnd* frontEnd = nullptr;
};

// Start-up of the console (key table in place, screen of 25 rows).
void ConsoleStartup(Machine& m);

// Console services.
void MoveCursor(Machine& m, int column, int row);
int CursorColumn(const Machine& m);
int CursorRow(const Machine& m);
void SetWindow(Machine& m, int x1, int y1, int x2, int y2);
void ClearWindow(Machine& m);
void WriteText(Machine& m, std::string_view text);
void SetTextColor(Machine& m, int colour);
void SetReverse(Machine& m, int flag);
void SetUnderline(Machine& m, int flag);
bool ReverseIsOn(const Machine& m);
void SetCursorMode(Machine& m, int mode);
bool KeyWaiting(Machine& m);
std::uint8_t ReadKeyCode(Machine& m);
bool KeyHeld(Machine& m, int group, int mask);
void FlushKeyboard(Machine& m);
int DosMajorVersion(const Machine& m);
int ConsoleRows(const Machine& m);  // 25, or 24 while the function-key line is shown
// Shows or hides the function-key line (front ends; the system never changes it).
void SetFunctionKeyLine(Machine& m, bool shown);

// Mouse services.
void MouseInit(Machine& m);
void MouseSetPointer(Machine& m);
void MouseShow(Machine& m);
void MouseHide(Machine& m);
void MouseShutdown(Machine& m);
void MouseRead(Machine& m);
void MouseSetPosition(Machine& m, int x, int y);
void LeftPressInfo(Machine& m);
void LeftReleaseInfo(Machine& m);
void RightPressInfo(Machine& m);
void RightReleaseInfo(Machine& m);
void InterruptsOn(Machine& m);
void InterruptsOff(Machine& m);

// Memory reached directly: a byte of a graphics plane (offset 80 * line + byte column), and a
// word of the text screen's character memory (segment A000h), little-endian, from the cells.
std::uint8_t& PlaneByte(Machine& m, Plane plane, int offset);
std::uint16_t TextMemoryWord(const Machine& m, int byteOffset);

// Front ends: queue an input event; it is applied when the system next polls.
void PostEvent(Machine& m, const InputEvent& event);

// The cell at absolute column 1-80, row 1-25.
inline const Cell& CellAt(const Machine& m, int column, int row) {
  return m.cells[(row - 1) * kScreenColumns + (column - 1)];
}

}  // namespace pelmix
