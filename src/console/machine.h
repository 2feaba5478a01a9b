// The emulated PC-9801 as plain records: the text screen, the graphics planes, the keyboard, the
// mouse and the input not yet applied, held together in one Machine. The system reaches it only
// through the console operations; front ends read it to show it and feed it input events.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

namespace pelmix {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// The graphics screen, in pixels; mouse positions are on it too.
inline constexpr int kGraphicsWidth = 640;
inline constexpr int kGraphicsHeight = 400;
inline constexpr int kPlaneBytesPerLine = kGraphicsWidth / 8;
inline constexpr int kPlaneBytes = kPlaneBytesPerLine * kGraphicsHeight;

// What one cell of the text screen shows.
enum class CellKind : std::uint8_t {
  kSingle,      // a one-byte code in `lead` (ASCII, half-width katakana, a one-byte graphic code)
  kNarrowPair,  // a double-byte code drawn in one cell (SjisOneCell): `lead`, `trail`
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

struct TextScreen {
  // Absolute positions: cells[(row - 1) * 80 + (column - 1)].
  std::array<Cell, kScreenColumns * kScreenRows> cells{};
  int windowLeft = 1, windowTop = 1, windowRight = kScreenColumns, windowBottom = kScreenRows;
  int cursorColumn = 1, cursorRow = 1;  // relative to the window
  bool cursorShown = true;
  bool functionKeyLine = false;  // shown: the console has 24 rows
  CellAttr attr;                 // the current attribute
  int version = 0;               // counts changes of the cells, the window and the cursor
};

enum class Plane : std::uint8_t { kBlue = 0, kRed = 1, kGreen = 2 };

struct GraphicsPlanes {
  // Indexed by Plane; byte offset 80 * line + byte column, bit 7 the leftmost pixel.
  std::array<std::array<std::uint8_t, kPlaneBytes>, 3> bytes{};
  std::uint8_t scratch = 0;  // stands in for bytes outside the planes
  int version = 0;           // counts writable accesses
};

struct Keyboard {
  // A byte waiting to be read, and the key code that reading it makes held (-1 unknown), or -2
  // for the code byte of a special key, whose read leaves the held key as it was.
  struct WaitingByte {
    std::uint8_t byte = 0;
    int holds = -1;
  };
  std::deque<WaitingByte> buffer;
  std::array<std::uint8_t, 16> keysDown{};  // sensed by a front end (kKeyDown / kKeyUp)
  // Set by a front end that sends every press and release of the keys it types: a typed key is
  // then held only from its kKeyDown to its kKeyUp, never by pseudoHeldKey.
  bool heldKeysSensed = false;
  int pseudoHeldKey = -1;    // key code held from arrival until the next read
  bool stopPending = false;  // STOP was pressed and has not yet acted
};

// The mouse record that the button and position calls fill.
struct MouseStatus {
  std::uint8_t leftDown = 0;
  std::uint8_t rightDown = 0;
  std::int16_t count = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
};

inline constexpr int kLeftButton = 0;
inline constexpr int kRightButton = 1;

// The presses, or the releases, of one button since the system last asked about them.
struct ButtonEvents {
  int count = 0;
  int x = 0, y = 0;  // where the pointer was at the last of them
};

struct MouseButton {
  bool down = false;
  ButtonEvents presses, releases;
};

struct Pointer {
  int x = kGraphicsWidth / 2, y = kGraphicsHeight / 2;
  int shownLevel = -1;  // the driver's show counter: on the screen while >= 0
  bool shown = false;   // what MouseShow / MouseHide remember
  // The masks handed to the driver by MouseSetPointer, as the bytes at ES:DX, laid out in the
  // convention of the call.
  std::array<std::uint8_t, 64> masks{};
  bool shapeSet = false;
};

struct Mouse {
  Pointer pointer;
  std::array<MouseButton, 2> buttons{};  // kLeftButton, kRightButton
  MouseStatus status;
  bool installedDriverIsPerButton = true;  // the convention of the machine's own driver
  bool perButtonDriver = true;  // the convention the system calls in: MouseInit, /Q clears it
};

// One input event from a front end. Events are applied to the machine one at a time.
struct InputEvent {
  enum class Kind : std::uint8_t {
    kPointer,     // the pointer moved to (x, y) in pixels
    kButtonDown,  // button 0 left, 1 right
    kButtonUp,
    kKey,      // a key arrived: `code` its byte, or 0 and `keyCode` for a special key; unless
               // the keyboard's held keys are sensed, the key counts as held from its arrival
               // until the next key is read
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

// The key event of a key that sends code, or 0 and then keyCode for a special key.
inline InputEvent KeyEvent(std::uint8_t code, int keyCode) {
  InputEvent e;
  e.kind = InputEvent::Kind::kKey;
  e.code = code;
  e.keyCode = keyCode;
  return e;
}

struct InputQueue {
  // Events not yet applied. After a button event is applied, the events after it wait until a
  // query of that button (-1 none, 0 left, 1 right) has seen the state; after a pointer move,
  // a button or key event waits until MouseRead has seen the new position.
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
  PollRecord mouseRead, keyWaiting;
  std::array<std::array<PollRecord, 2>, 2> buttonInfo{};  // [button][presses, releases]
  std::array<PollRecord, 16> keyHeld{};                   // per key group
  int hashedScreenVersion = -1, hashedPlanesVersion = -1;
  std::uint64_t screenHash = 0, planesHash = 0;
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

struct Machine {
  TextScreen screen;
  GraphicsPlanes planes;
  Keyboard keyboard;
  Mouse mouse;
  InputQueue input;
  bool interruptsEnabled = true;
  int dosMajorVersion = 6;
  FrontEnd* frontEnd = nullptr;
};

// The cell at absolute column 1-80, row 1-25.
inline const Cell& CellAt(const Machine& m, int column, int row) {
  return m.screen.cells[(row - 1) * kScreenColumns + (column - 1)];
}

}  // namespace pelmix
