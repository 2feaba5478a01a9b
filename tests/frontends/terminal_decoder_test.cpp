#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/terminal/decoder.h"

namespace pelmix {
namespace {

using Kind = InputEvent::Kind;

// Events as short text, so that a failing case shows what came: "K1B/00" a key with its byte and
// key code, "S3A" a special key, "P84,40" the pointer, "D0"/"U1" a button down/up, "STOP".
std::string Show(const std::vector<InputEvent>& events) {
  std::string out;
  char buf[32];
  for (const InputEvent& e : events) {
    if (!out.empty()) out += ' ';
    switch (e.kind) {
      case Kind::kKey:
        if (e.code == 0) {
          std::snprintf(buf, sizeof buf, "S%02X", e.keyCode);
        } else if (e.keyCode < 0) {
          std::snprintf(buf, sizeof buf, "K%02X/--", e.code);
        } else {
          std::snprintf(buf, sizeof buf, "K%02X/%02X", e.code, e.keyCode);
        }
        break;
      case Kind::kPointer:
        std::snprintf(buf, sizeof buf, "P%d,%d", e.x, e.y);
        break;
      case Kind::kButtonDown:
        std::snprintf(buf, sizeof buf, "D%d", e.button);
        break;
      case Kind::kButtonUp:
        std::snprintf(buf, sizeof buf, "U%d", e.button);
        break;
      case Kind::kStop:
        std::snprintf(buf, sizeof buf, "STOP");
        break;
      default:
        std::snprintf(buf, sizeof buf, "?");
        break;
    }
    out += buf;
  }
  return out;
}

std::string Decode(std::string_view bytes) {
  InputDecoder d;
  std::vector<InputEvent> events;
  DecodeInput(d, bytes, 0, events);
  ExpireInput(d, kEscapeTimeoutMs, events);
  return Show(events);
}

struct Case {
  const char* bytes;
  const char* events;
};

TEST(TerminalDecoder, KeysAndSequences) {
  const Case cases[] = {
      {"a", "K61/1D"},
      {"Z", "K5A/29"},
      {"1", "K31/01"},
      {"0", "K30/0A"},
      {"!", "K21/01"},  // shifted 1
      {".", "K2E/31"},
      {"-", "K2D/0B"},
      {" ", "K20/34"},
      {"\t", "K09/0F"},
      {"\r", "K0D/1C"},
      {"\n", "K0D/1C"},
      {"\x7f", "K08/0E"},
      {"\x08", "K08/0E"},
      {"\x03", "STOP"},
      {"\x1c", "K1C/--"},  // Ctrl-backslash: no key of the PC-9801 keyboard sends it
      {"\x1b[A", "S3A"},
      {"\x1b[D", "S3B"},
      {"\x1b[C", "S3C"},
      {"\x1b[B", "S3D"},
      {"\x1bOA", "S3A"},  // application cursor mode
      {"\x1b[1;5A", "S3A"},
      {"\x1b[5~", "S37"},  // Page Up: ROLL DOWN
      {"\x1b[6~", "S36"},  // Page Down: ROLL UP
      {"\x1b[2~", "S38"},
      {"\x1b[3~", "S39"},
      {"\x1b[H", "S3E"},
      {"\x1b[1~", "S3E"},
      {"\x1bOH", "S3E"},
      {"\x1b[F", "S3F"},  // End: HELP
      {"\x1b[4~", "S3F"},
      {"\x1bOP", "S62"},
      {"\x1bOS", "S65"},
      {"\x1b[15~", "S66"},
      {"\x1b[17~", "S67"},
      {"\x1b[21~", "S6B"},
      {"\x1b[11~", "S62"},
      {"\x1b[[A", "S62"},  // Linux console
      {"\x1b[[E", "S66"},
      {"\x1b[1;2P", "S82"},  // SHIFT f.1
      {"\x1b[21;2~", "S8B"},
      {"\x1b[1;5P", "S62"},  // Ctrl alone is not SHIFT
      {"\x1b[23~", ""},      // F11: no such key
      {"\x1b[?1;2c", ""},    // a terminal's answer is no key
      {"\x1b[200~", ""},
      {"\x1b", "K1B/00"},
      {"\x1b\x1b", "K1B/00 K1B/00"},
      {"\x1bx", "K1B/00 K78/2A"},  // Alt-x or ESC then x
      {"\x1b[", "K1B/00 K5B/1B"},  // ESC then [ typed, nothing more came
      {"\x1b[12", ""},             // a broken sequence types nothing
      {"\x1b[1\x03", "STOP"},      // a control byte breaks a sequence off and counts
      {"\xc3\xa9x", "K78/2A"},     // typed text beyond ASCII has no key
      {"\xe3\x81", ""},
      {"\xff", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.events) << "bytes: " << testing::PrintToString(c.bytes);
  }
  // Ctrl-Space sends a 0 byte, which would read as the start of a special key.
  EXPECT_EQ(Decode(std::string("\0a", 2)), "K61/1D");
}

TEST(TerminalDecoder, SgrMouseReports) {
  const Case cases[] = {
      // Cell (10, 5) is pixel (76, 72): the middle of the cell, whose x div 8 + 1 is 10.
      {"\x1b[<0;10;5M", "P76,72 D0"},
      {"\x1b[<0;10;5M\x1b[<0;10;5m", "P76,72 D0 U0"},
      {"\x1b[<2;1;1M\x1b[<2;1;1m", "P4,8 D1 U1"},
      {"\x1b[<35;80;25M", "P636,392"},                       // motion with no button
      {"\x1b[<32;3;3M", "P20,40"},                           // drag
      {"\x1b[<1;3;3M\x1b[<1;3;3m", "P20,40"},                // middle button: none on a PC-9801
      {"\x1b[<64;3;3M\x1b[<65;3;3M", "P20,40"},              // wheel
      {"\x1b[<0;3;3M\x1b[<0;3;3M", "P20,40 D0 U0 D0"},       // a lost release is made up
      {"\x1b[<0;3;3m", "P20,40"},                            // a release of no press
      {"\x1b[<0;3;3M\x1b[<35;4;3M", "P20,40 D0 P28,40 U0"},  // released out of sight
      {"\x1b[<0;120;40M", "P636,392 D0"},                    // beyond the screen: at its edge
      {"\x1b[<0;0;0M", "P4,8 D0"},
      {"\x1b[<4;2;2M", "P12,24 D0"},  // with SHIFT
      // X10 reports, from a terminal without SGR: button, column, row, each plus 32.
      {"\x1b[M *%\x1b[M#*%", "P76,72 D0 U0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.events) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

// In a terminal of 24 rows, which shows screen rows 2 to 25, terminal row r is screen row r + 1:
// its first row is the menu's highest, its last the screen's last.
TEST(TerminalDecoder, MouseRowsOfATerminalThatShowsFromRowTwo) {
  InputDecoder d;
  d.topRow = 2;
  std::vector<InputEvent> events;
  DecodeInput(d, "\x1b[<35;10;1M\x1b[<0;10;24M\x1b[<0;10;24m\x1b[<35;10;30M", 0, events);
  EXPECT_EQ(Show(events), "P76,24 P76,392 D0 U0");
  // The same terminal cell after a resize to 25 rows is another screen row.
  d.topRow = 1;
  events.clear();
  DecodeInput(d, "\x1b[<35;10;24M", 0, events);
  EXPECT_EQ(Show(events), "P76,376");
}

TEST(TerminalDecoder, PointerEventOnlyWhenTheCellChanges) {
  InputDecoder d;
  std::vector<InputEvent> events;
  DecodeInput(d, "\x1b[<35;10;5M\x1b[<35;10;5M\x1b[<0;10;5M", 0, events);
  EXPECT_EQ(Show(events), "P76,72 D0");
}

TEST(TerminalDecoder, SequenceSplitAcrossReads) {
  const std::string report = "\x1b[<0;10;5M\x1b[3~\x1bOP";
  for (std::size_t cut = 1; cut < report.size(); ++cut) {
    InputDecoder d;
    std::vector<InputEvent> events;
    DecodeInput(d, report.substr(0, cut), 0, events);
    DecodeInput(d, report.substr(cut), kEscapeTimeoutMs - 1, events);
    EXPECT_EQ(InputTimeout(d, kEscapeTimeoutMs - 1), -1) << cut;
    EXPECT_EQ(Show(events), "P76,72 D0 S39 S62") << "cut at " << cut;
  }
}

TEST(TerminalDecoder, LoneEscapeWaitsForTheTimeout) {
  InputDecoder d;
  std::vector<InputEvent> events;
  DecodeInput(d, "\x1b", 1000, events);
  EXPECT_EQ(Show(events), "");
  EXPECT_EQ(InputTimeout(d, 1000), kEscapeTimeoutMs);
  EXPECT_EQ(InputTimeout(d, 1060), kEscapeTimeoutMs - 60);
  ExpireInput(d, 1000 + kEscapeTimeoutMs - 1, events);
  EXPECT_EQ(Show(events), "");
  ExpireInput(d, 1000 + kEscapeTimeoutMs, events);
  EXPECT_EQ(Show(events), "K1B/00");
  EXPECT_EQ(InputTimeout(d, 2000), -1);
}

TEST(TerminalDecoder, LateRestIsNotJoinedToAnOldEscape) {
  // ESC, then "[A" long after: the ESC key, then "[" and "A" as typed keys.
  InputDecoder d;
  std::vector<InputEvent> events;
  DecodeInput(d, "\x1b", 0, events);
  DecodeInput(d, "[A", kEscapeTimeoutMs + 50, events);
  EXPECT_EQ(Show(events), "K1B/00 K5B/1B K41/1D");
}

TEST(TerminalDecoder, OverlongSequenceIsDroppedToItsEnd) {
  InputDecoder d;
  std::vector<InputEvent> events;
  DecodeInput(d, "\x1b[" + std::string(100, '1'), 0, events);
  DecodeInput(d, std::string(100, '2') + "~x", 10, events);
  EXPECT_EQ(Show(events), "K78/2A");
  EXPECT_EQ(InputTimeout(d, 10), -1);
}

}  // namespace
}  // namespace pelmix
