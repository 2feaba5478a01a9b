// The script front end: the script language, the turns between script and system, the dumps.
#include "frontends/script/script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "console/console.h"
#include "frontends/picture/png.h"
#include "support/exits.h"
#include "support/golden_picture.h"
#include "support/temp_dir.h"
#include "text/exit.h"
#include "version.h"

namespace pelmix::script {
namespace {

using pelmix::testing::ExitCodeOf;
using pelmix::testing::ExitOf;
using pelmix::testing::ExitTrap;
using pelmix::testing::Get;

// Gives the parser's message, or an empty string when the script is accepted.
std::string ParseError(const std::string& source) {
  Script s;
  std::string error;
  if (ParseScript(source, s, error)) return "";
  return error;
}

TEST(ScriptParse, ReportsTheLineAndWhatIsWrong) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"jump 1 2", "1: unknown command 'jump'"},
      {"wait\n\n  move 1", "3: move: expected 2 arguments"},
      {"move-cell 81 1", "1: move-cell: '81' is not a number from 1 to 80"},
      {"move x 1", "1: move: 'x' is not a number"},
      {"press middle", "1: press: the button is left or right, not 'middle'"},
      {"key RETURN BOGUS", "1: key: unknown key 'BOGUS'"},
      {"key", "1: key: expected one or more key names"},
      {"keydown F11", "1: keydown: unknown key 'F11'"},
      {"type \"abc", "1: unterminated text"},
      {"type abc", "1: type: expected a quoted text"},
      {"type \"a\\qb\"", "1: unknown escape \\q"},
      {"poke 1 1 \"x\" 16", "1: poke: '16' is not a number from 0 to 15"},
      {"function-keys maybe", "1: function-keys: expected on or off"},
      {"planes stripes", "1: planes: expected"},
      {"pointer 640 0", "1: pointer: '640' is not a number from 0 to 639"},
      {"pointer --9223372036854775808 1",
       "1: pointer: '--9223372036854775808' is not a number from 0 to 639"},
      {"move --5 1", "1: move: '--5' is not a number"},
      {"move 1 -0x-5", "1: move: '-0x-5' is not a number"},
      {"move 0x+5 1", "1: move: '0x+5' is not a number"},
      {"move 1 0x100000000", "1: move: '0x100000000' is not a number"},
      {"dump a b", "1: dump: expected at most 1 argument"},
      {"stop now", "1: stop: expected 0 arguments"},
      {"poke 1 1", "1: poke: expected 3 to 4 arguments"},
      {"\"wait\"", "1: a line begins with a command"},
      {"planes load /nonexistent/host.png", "1: planes load: cannot read /nonexistent/host.png: "},
      {"dump-png", "1: dump-png: expected 1 argument"},
  };
  for (const Case& c : cases) {
    std::string error = ParseError(c.source);
    // Compares only the beginning, since some messages go on with details such as the system's
    // reason for a file that cannot be read. The number in front is the script's line, with blank
    // lines counted: the faulty move after "wait" and an empty line is reported at 3.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.source << " gave: " << error;
  }
  // A "#" starts a comment on a line of its own as well as after a command, and neither makes an
  // error.
  EXPECT_EQ(ParseError("# only a comment\n\nwait # and another\n"), "");
}

TEST(ScriptParse, NumbersAreDecimalOrHexadecimalWithOneSign) {
  Script s;
  std::string error;
  // The values include both ends of the signed 16-bit range, and the prefix is taken in either
  // case: -0x1F is -31 and 0X10 is 16.
  ASSERT_TRUE(ParseScript("move -0x1F 32767\nmove 0X10 -32768\n", s, error)) << error;
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(std::make_pair(s.commands[0].events.at(0).x, s.commands[0].events.at(0).y),
            std::make_pair(-31, 32767));
  EXPECT_EQ(std::make_pair(s.commands[1].events.at(0).x, s.commands[1].events.at(0).y),
            std::make_pair(16, -32768));
}

TEST(ScriptParse, EventsOfEachCommand) {
  Script s;
  std::string error;
  ASSERT_TRUE(
      ParseScript("move-cell 41 13\nclick right\nkey DEL shift+f3 5 RETURN\n"
                  "type \".7\"\nkeydown BS\nkeyup SHIFT\nstop\n"
                  "poke 10 5 \"あ\\x86\\x43\" 3\n",
                  s, error))
      << error;
  ASSERT_EQ(s.commands.size(), 8u);
  using K = InputEvent::Kind;
  const auto& move = s.commands[0].events.at(0);
  // A cell becomes the dot at its top left corner, with cells 8 dots wide and 16 high and counted
  // from 1: column 41 gives (41 - 1) * 8 = 320 and row 13 gives (13 - 1) * 16 = 192.
  EXPECT_EQ(std::make_tuple(move.kind, move.x, move.y), std::make_tuple(K::kPointer, 320, 192));
  const auto& click = s.commands[1].events;
  // One click is two events, the press and then the release of the same button; 1 is the right
  // one.
  ASSERT_EQ(click.size(), 2u);
  EXPECT_EQ(std::make_tuple(click[0].kind, click[0].button), std::make_tuple(K::kButtonDown, 1));
  EXPECT_EQ(std::make_tuple(click[1].kind, click[1].button), std::make_tuple(K::kButtonUp, 1));
  const auto& keys = s.commands[2].events;
  ASSERT_EQ(keys.size(), 4u);
  // Keys without a character carry code 0 and are told apart by their key code alone.
  EXPECT_EQ(std::make_pair(int{keys[0].code}, keys[0].keyCode), std::make_pair(0, 0x39));
  // Key names are accepted in lower case, and a shifted function key is one event with a key code
  // of its own, not a separate press of SHIFT.
  EXPECT_EQ(std::make_pair(int{keys[1].code}, keys[1].keyCode), std::make_pair(0, 0x84));
  EXPECT_EQ(std::make_pair(int{keys[2].code}, keys[2].keyCode), std::make_pair(int{'5'}, 0x05));
  EXPECT_EQ(std::make_pair(int{keys[3].code}, keys[3].keyCode), std::make_pair(0x0D, 0x1C));
  const auto& typed = s.commands[3].events;
  // A quoted text gives one key event per character, in the order of the text.
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(std::make_pair(int{typed[0].code}, typed[0].keyCode), std::make_pair(int{'.'}, 0x31));
  EXPECT_EQ(std::make_pair(int{typed[1].code}, typed[1].keyCode), std::make_pair(int{'7'}, 0x07));
  EXPECT_EQ(std::make_pair(s.commands[4].events.at(0).kind, s.commands[4].events.at(0).keyCode),
            std::make_pair(K::kKeyDown, 0x0E));
  EXPECT_EQ(std::make_pair(s.commands[5].events.at(0).kind, s.commands[5].events.at(0).keyCode),
            std::make_pair(K::kKeyUp, 0x70));
  EXPECT_EQ(s.commands[6].events.at(0).kind, K::kStop);
  // The text is held in the machine's encoding: the UTF-8 あ of the script becomes the bytes 82 A0,
  // while the \x escapes put their bytes in unchanged.
  EXPECT_EQ(s.commands[7].text, "\x82\xa0\x86\x43");
  // The three numbers are the column, the row and the colour.
  EXPECT_EQ(std::make_tuple(s.commands[7].a, s.commands[7].b, s.commands[7].c),
            std::make_tuple(10, 5, 3));
}

// A stand-in for the system: shows each key it reads, ends on RETURN with exit code 7.
int EchoKeys(Machine& m, const std::vector<std::string>& args, const RunSettings&, RunOutcome*) {
  ConsoleStartup(m);
  MoveCursor(m, 1, 2);
  WriteText(m, args.empty() ? "ready" : args[0]);
  MoveCursor(m, 1, 3);
  for (;;) {
    // A key without a character is read in two steps, first 0 and then its key code. Both reads
    // are needed, or the key code would be echoed as a character. UP shows as "#58", its key code
    // 0x3A.
    std::uint8_t key = ReadKeyCode(m);
    if (key == 0x0D) return 7;
    if (key == 0) {
      WriteText(m, "#" + std::to_string(ReadKeyCode(m)));
      continue;
    }
    // The mark "!" shows that DEL is down at the moment a character is read. Its key code 0x39 is
    // 57 = 7 * 8 + 1, hence group 7 and bit 1, the mask 0x02.
    if (KeyHeld(m, 7, 0x02)) WriteText(m, "!");
    WriteText(m, std::string(1, static_cast<char>(key)));
  }
}

// A stand-in that polls the mouse like the menu: clears a rectangle of the planes, marks the
// cell of each left click, ends on a right click.
int PollMouse(Machine& m, const std::vector<std::string>&, const RunSettings&, RunOutcome*) {
  for (int y = 10; y < 20; ++y) {
    for (int b = 4; b < 8; ++b) PlaneByte(m, Plane::kRed, 80 * y + b) = 0;
  }
  bool wasDown = false;
  for (;;) {
    MouseRead(m);
    // The position is copied before the button queries, because they answer through the same
    // status.
    int x = m.mouse.status.x, y = m.mouse.status.y;
    RightPressInfo(m);
    if (m.mouse.status.rightDown) return 0;
    LeftPressInfo(m);
    // Only the change from up to down counts, so a button held over several turns of the loop
    // leaves one mark.
    if (m.mouse.status.leftDown && !wasDown) {
      // Turns dots into cells counted from 1: the dot (80, 32) is column 80 / 8 + 1 = 11, row 32 /
      // 16 + 1 = 3.
      MoveCursor(m, x / 8 + 1, y / 16 + 1);
      WriteText(m, "*");
    }
    wasDown = m.mouse.status.leftDown;
  }
}

class ScriptRun : public pelmix::testing::TempDirTest {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Read(const std::string& name) const { return Get(Path(name)); }
  // Writes the script, with "@" standing for the test's directory.
  std::string WriteScript(std::string text) {
    // Each search starts again from the beginning of the text, so the directory's name must not
    // contain "@" itself, or the replacing would not end.
    for (std::size_t p; (p = text.find('@')) != std::string::npos;) text.replace(p, 1, dir_);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is handed out.
    std::ofstream(Path("script.txt"), std::ios::binary) << text;
    return Path("script.txt");
  }
  // Runs a stand-in for the system, whose command line needs no preparing.
  using StandIn = int (*)(Machine&, const std::vector<std::string>&, const RunSettings&,
                          RunOutcome*);
  int Run(const std::string& script, StandIn system, std::vector<std::string> args = {}) {
    std::vector<const char*> argv = {"pelmix-script", script.c_str()};
    for (const auto& a : args) argv.push_back(a.c_str());
    return RunScriptProgram(static_cast<int>(argv.size()), argv.data(), {nullptr, nullptr, system});
  }
  // Row r of the text layer of a dump: what follows "NN|".
  static std::string DumpRow(const std::string& dump, int r) {
    // The label is padded to two places, as in " 3|" or "12|", and is looked for right after a
    // line break. The colour and flag layers use the same labels further down, so the first match
    // is the text layer's.
    std::string label = (r < 10 ? " " : "") + std::to_string(r) + "|";
    std::size_t p = dump.find("\n" + label);
    // A text of its own keeps a missing row apart from an empty one.
    if (p == std::string::npos) return "<no row>";
    p += label.size() + 1;
    return dump.substr(p, dump.find('\n', p) - p);
  }
};

TEST_F(ScriptRun, DumpShowsTheScreenWhenTheSystemWaits) {
  std::string script = WriteScript(
      "poke 1 1 \"host\" 2\n"
      "pointer 100 50\n"
      "dump @/a.txt\n"
      "type \"ab\"\n"
      "key UP\n"
      "dump-text @/b.txt\n"
      "key RETURN\n");
  EXPECT_EQ(Run(script, &EchoKeys, {"hello"}), 7);
  std::string a = Read("a.txt");
  // The heading names the script line of the dump command, here the third. The cursor stands where
  // EchoKeys put it before its first read, so the dump was taken when the system began to wait.
  EXPECT_EQ(a.rfind("== screen at line 3\ncursor 1 3 shown; window 1 1 80 25; rows 25; "
                    "pointer 100 50 hidden\n",
                    0),
            0u)
      << a;
  // The poke was done before the system started, and the console's start-up leaves it on the
  // screen.
  EXPECT_EQ(DumpRow(a, 1), "host");
  EXPECT_EQ(DumpRow(a, 2), "hello");
  // The four letters of "host" have colour 2 and the cells after them the normal 7.
  EXPECT_NE(a.find("-- colours\n 1|2222777"), std::string::npos);
  EXPECT_NE(a.find("-- flags\n 1|....."), std::string::npos);
  std::string b = Read("b.txt");
  EXPECT_EQ(DumpRow(b, 3), "ab#58");
  // The short form, dump-text, leaves out the layers after the text.
  EXPECT_EQ(b.find("-- colours"), std::string::npos);
}

TEST_F(ScriptRun, RunningOutWhileTheSystemWaitsEndsWithItsOwnCode) {
  const ExitTrap trap;
  std::string script = WriteScript("type \"x\"\ndump @/last.txt\n");
  // The script never sends RETURN, so EchoKeys asks for another key after "x" and the run ends
  // through ExitProgram, not by a return from Run.
  const std::optional<ProgramExit> e = ExitOf([&] { Run(script, &EchoKeys); });
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->code, kExitScriptExhausted);
  EXPECT_NE(e->message.find("the script has run out while the program waits for input"),
            std::string::npos);
  EXPECT_EQ(DumpRow(Read("last.txt"), 3), "x");  // the dump before the end was written
}

TEST_F(ScriptRun, KeysBeforeTheFirstWaitAreTypeAheadAndWaitSeparatesGroups) {
  std::string script = WriteScript(
      "type \"1\"\n"  // there when the system starts
      "keydown DEL\n"
      "wait\n"
      "type \"2\"\n"  // read while DEL is still held
      "wait\n"
      "keyup DEL\n"
      "type \"3\"\n"
      "key RETURN\n"
      "dump-text @/d.txt\n");  // after the end: the final screen
  EXPECT_EQ(Run(script, &EchoKeys), 7);
  // DEL goes down in the same group as "1", before the system's first read, so the "1" is marked
  // too. The "2" is read with DEL still held, and the "3" after its release.
  EXPECT_EQ(DumpRow(Read("d.txt"), 3), "!1!23");
}

TEST_F(ScriptRun, ClicksAndPlanes) {
  std::string script = WriteScript(
      "planes pattern\n"
      "move-cell 5 6\n"
      "click left\n"
      "move 80 32\n"  // cell 11, 3
      "click left\n"
      "dump-planes @/p.txt\n"
      "click right\n"
      "dump-text @/s.txt\n");
  EXPECT_EQ(Run(script, &PollMouse), 0);
  // The planes are compared with what the script last filled them with, so only PollMouse's
  // clearing is listed, with the dump's script line in the heading.
  EXPECT_EQ(Read("p.txt"),
            "== planes at line 6\nblue: as filled\nred:\n  lines 10-19: bytes 4-7 zero\n"
            "green: as filled\n");
  std::string s = Read("s.txt");
  // Ten blanks stand before the mark in column 11; the first click, in column 5 of row 6, has
  // four.
  EXPECT_EQ(DumpRow(s, 3), "          *");
  EXPECT_EQ(DumpRow(s, 6), "    *");
}

TEST_F(ScriptRun, StopEndsAtTheNextKeyReadAfterCaretC) {
  const ExitTrap trap;
  std::string script = WriteScript(
      "function-keys on\n"
      "type \"a\"\n"
      "wait\n"
      "stop\n"
      "dump-text @/s.txt\n");
  // The stop takes effect inside ReadKeyCode, so EchoKeys never returns its 7.
  EXPECT_EQ(ExitCodeOf([&] { Run(script, &EchoKeys); }), 255);
  std::string s = Read("s.txt");
  // This dump stands after the stop in the script but is still written, and it shows the screen
  // with the ^C on it.
  EXPECT_EQ(DumpRow(s, 3), "a^C");
  // The function key line takes the bottom row, which leaves 24 rows to the window, and the cursor
  // has moved to the row below the ^C.
  EXPECT_NE(s.find("cursor 1 4 shown; window 1 1 80 24; rows 24;"), std::string::npos) << s;
}

TEST_F(ScriptRun, EndingBeforeTheScriptsLastEventsKeepsTheExitCode) {
  std::string script = WriteScript("key RETURN\ndump-text @/e.txt\ntype \"late\"\n");
  // Events left over when the system ends by itself are dropped; this is not the error of a script
  // that ran out.
  EXPECT_EQ(Run(script, &EchoKeys), 7);
  EXPECT_EQ(DumpRow(Read("e.txt"), 2), "ready");
}

// The real program on the demo tree: a calculator opened, a value typed, the batch chosen.
TEST_F(ScriptRun, DrivesTheProgramThroughACalculator) {
  // The program writes into its directory, so it works on a copy and the demo tree in the sources
  // stays as it is.
  std::string copy = "cp -r '" PELMIX_SOURCE_DIR "/examples/MENU' '" + dir_ + "/'";
  ASSERT_EQ(std::system(copy.c_str()), 0);
  WriteScript(
      "move-cell 41 13\n"
      "wait\n"
      "move-cell 30 14\n"  // the second entry, moved to and right-clicked at once
      "click right\n"
      "dump-text open.txt\n"
      "type \"7\"\n"
      "wait\n"
      "key RETURN\n"
      "dump-text typed.txt\n"
      "click right\n"
      "wait\n"
      "click left\n"
      "dump-text end.txt\n");
  // The program is started in the test's directory, so the plain file names in the script and the
  // batch file it writes all land there.
  std::string cmd = "cd '" + dir_ + "' && '" PELMIX_SCRIPT_BIN "' script.txt 'MENU\\DRAW\\CALC\\'";
  int status = std::system(cmd.c_str());
  // An end by a signal has no exit code to compare, so it is ruled out first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(Read("open.txt").find("《 円の直径・周長・面積 》"), std::string::npos)
      << Read("open.txt");
  std::string typed = Read("typed.txt");
  EXPECT_NE(typed.find("半径  r             7"), std::string::npos) << typed;
  // The sheet has worked out the diameter from the typed radius: 2 * 7 = 14.
  EXPECT_NE(typed.find("直径  d            14"), std::string::npos) << typed;
  EXPECT_EQ(Read("end.txt").find("┌"), std::string::npos);  // the menu is gone
  std::string batch = Read("jw_pro.bat");
  std::size_t data = batch.find(":DT\r\n");
  ASSERT_NE(data, std::string::npos) << batch;
  // Skips the five characters of ":DT" and its line end, and takes the line after them up to its
  // own line end.
  std::string value = batch.substr(data + 5, batch.find("\r\n", data + 5) - data - 5);
  // The value is padded with blanks on the left, so these are skipped before comparing.
  EXPECT_EQ(value.substr(value.find_first_not_of(' ')), "7");  // written back, then chosen
}

// The host's screen from --host: its set-up first (a file of set-up commands naming a picture
// beside it, or the picture itself), then the script's.
TEST_F(ScriptRun, TheHostsSetUpComesFirst) {
  auto host = std::make_unique<Picture>();
  for (int i = 0; i < kPictureWidth * kPictureHeight; ++i) {
    (*host)[i] = i % kPictureWidth < 320 ? 2 : 0;  // the left half red
  }
  std::string error;
  ASSERT_TRUE(WritePicturePng(Path("host.png"), *host, error)) << error;
  // The picture is named without a directory and is found beside the host file, not in the
  // directory the test runs in.
  std::ofstream(Path("host.txt")) << "poke 1 1 \"host\" 2\nplanes load host.png\n";
  // The host's text fills columns 1 to 4, so the script's poke at column 6 leaves one blank
  // between them.
  const std::string script = WriteScript(
      "poke 6 1 \"script\"\ndump-text @/a.txt\ndump-planes @/p.txt\ndump-png @/a.png\n"
      "key RETURN\n");
  // Both runs use the same script and write the same dump files, so each run's files have to be
  // checked before the next run.
  auto run = [&](const std::string& option) {
    const char* argv[] = {"pelmix-script", option.c_str(), script.c_str()};
    return RunScriptProgram(3, argv, {nullptr, nullptr, &EchoKeys});
  };
  EXPECT_EQ(run("--host=" + Path("host.txt")), 7);
  EXPECT_EQ(DumpRow(Read("a.txt"), 1), "host script");
  // A loaded picture counts as a filling, so planes that nobody has changed since are "as filled".
  EXPECT_EQ(Read("p.txt"),
            "== planes at line 3\nblue: as filled\nred: as filled\ngreen: as filled\n");
  auto shown = std::make_unique<Picture>();
  ASSERT_TRUE(ReadPicturePng(Path("a.png"), *shown, error)) << error;
  EXPECT_EQ((*shown)[200 * kPictureWidth + 319], 2);
  EXPECT_EQ((*shown)[200 * kPictureWidth + 320], 0);
  EXPECT_EQ(run("--host=" + Path("host.png")), 7);
  // Given the picture itself, there are no set-up commands and so no "host" text, only the
  // script's own poke.
  EXPECT_EQ(DumpRow(Read("a.txt"), 1), "     script");
  ASSERT_TRUE(ReadPicturePng(Path("a.png"), *shown, error)) << error;
  EXPECT_EQ((*shown)[200 * kPictureWidth + 319], 2);
}

// The PC-9801's picture of the real program on the demo tree over the planes pattern: the menu
// with a highlighted row and the pointer, then a calculator sheet with a typed value.
TEST_F(ScriptRun, PicturesOfTheMenuAndASheet) {
  std::string copy = "cp -r '" PELMIX_SOURCE_DIR "/examples/MENU' '" + dir_ + "/'";
  ASSERT_EQ(std::system(copy.c_str()), 0);
  // Runs the built program in the test's directory and gives its exit code, or -1 when it did not
  // end by an exit of its own.
  auto run = [&](const std::string& script, const std::string& start) {
    WriteScript(script);
    std::string cmd = "cd '" + dir_ + "' && '" PELMIX_SCRIPT_BIN "' script.txt '" + start + "'";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // The script stops after the picture while the menu still waits for input, so running out is the
  // expected end. The pointer at (236, 213) is in cell 236 / 8 + 1 = 30, 213 / 16 + 1 = 14, on an
  // entry of the menu.
  EXPECT_EQ(run("planes pattern\nmove 236 213\nwait\ndump-png menu.png\n", "MENU\\"),
            kExitScriptExhausted);
  testing::ExpectGoldenPictureFile(Path("menu.png"), "demo-menu");
  EXPECT_EQ(run("planes pattern\nmove-cell 41 13\nwait\nmove-cell 30 14\nclick right\nwait\n"
                "type \"7\"\nwait\nkey RETURN\nwait\ndump-png sheet.png\n",
                "MENU\\DRAW\\CALC\\"),
            kExitScriptExhausted);
  testing::ExpectGoldenPictureFile(Path("sheet.png"), "demo-sheet");
}

// The program itself: usage, parse errors and exhaustion as exit codes.
TEST_F(ScriptRun, ProgramExitCodes) {
  // The arguments go to the shell unquoted, so that a case can redirect input or output or build a
  // control character with printf. The time limit turns a program that hangs into a wrong exit
  // code instead of a test that never ends.
  auto run = [&](const std::string& args) {
    std::string cmd =
        "cd '" + dir_ + "' && timeout -k 5 20 '" PELMIX_SCRIPT_BIN "' " + args + " 2>err.txt";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run(""), kExitScriptError);
  EXPECT_NE(Read("err.txt").find("usage: pelmix-script [OPTION...] SCRIPT"), std::string::npos);
  EXPECT_EQ(run("missing.txt"), kExitScriptError);
  EXPECT_NE(Read("err.txt").find("cannot read missing.txt"), std::string::npos);
  WriteScript("wait\nflap\n");
  EXPECT_EQ(run("script.txt"), kExitScriptError);
  EXPECT_EQ(Read("err.txt"), "pelmix-script: script.txt:2: unknown command 'flap'\n");
  // What a message quotes of the script reaches the terminal as printable text only.
  WriteScript("wait\n\x1b[2Jflap\n");
  EXPECT_EQ(run("script.txt"), kExitScriptError);
  // The escape character is replaced by "?" and the rest of the name is kept, so a script cannot
  // send control sequences to the terminal through an error message.
  EXPECT_EQ(Read("err.txt"), "pelmix-script: script.txt:2: unknown command '?[2Jflap'\n");
  WriteScript("wait\n");
  EXPECT_EQ(run("script.txt"), kExitScriptExhausted);
  EXPECT_NE(Read("err.txt").find("the script has run out"), std::string::npos);
  // Its own options.
  std::ofstream(Path("bad-host.txt")) << "poke 1 1 \"x\"\nclick left\n";
  // Files that never end, or never begin: refused at once, in one line.
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  // Nobody writes to the pipe, so opening it for reading in the usual way would wait for ever; the
  // cases below expect a refusal instead, both for the pipe itself and through this host file.
  std::ofstream(Path("fifo-host.txt")) << "planes load fifo\n";
  // A dump's file name, like every name a message quotes, reaches the terminal as printable text.
  std::ofstream(Path("dump-escape.txt")) << "dump none/\x1b[2J.txt\n";
  std::ofstream(Path("png-escape.txt")) << "dump-png none/\x1b[2J.png\n";
  // Each case gives the arguments, the exit code and the whole of standard error, compared in full
  // so that additional lines would fail it.
  struct Case {
    const char* args;
    int code;
    const char* error;
  } cases[] = {
      {"--bogus script.txt", kExitScriptError,
       "pelmix-script: unknown option --bogus (see pelmix-script --help)\n"},
      {"--bo$(printf '\\033')[31mgus script.txt", kExitScriptError,
       "pelmix-script: unknown option --bo?[31mgus (see pelmix-script --help)\n"},
      {"script.txt --host", kExitScriptError,
       "pelmix-script: option --host needs a value (see pelmix-script --help)\n"},
      {"--host=absent.txt script.txt", kExitScriptError,
       "pelmix-script: absent.txt: No such file or directory\n"},
      {"--host bad-host.txt script.txt", kExitScriptError,
       "pelmix-script: bad-host.txt:2: a host file holds set-up commands only\n"},
      {"--host=/dev/zero script.txt", kExitScriptError,
       "pelmix-script: /dev/zero: not a regular file\n"},
      {"--host=fifo script.txt", kExitScriptError, "pelmix-script: fifo: not a regular file\n"},
      {"--host=fifo-host.txt script.txt", kExitScriptError,
       "pelmix-script: fifo-host.txt:1: planes load: cannot read fifo: not a regular file\n"},
      {"/dev/zero", kExitScriptError, "pelmix-script: cannot read /dev/zero: longer than 16 MiB\n"},
      {"- </dev/zero", kExitScriptError, "pelmix-script: cannot read -: longer than 16 MiB\n"},
      {"dump-escape.txt", kExitScriptError,
       "pelmix-script: cannot write none/?[2J.txt: No such file or directory\n"},
      {"png-escape.txt", kExitScriptError,
       "pelmix-script: cannot write none/?[2J.png: No such file or directory\n"},
      // After "--", "--host" is the DOS command line's: a start directory that is not there.
      {"-- script.txt --host", 2, "pelmix-script: --host\\: no such directory\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), c.code) << c.args;
    if (c.error != nullptr) {
      EXPECT_EQ(Read("err.txt"), c.error) << c.args;
    }
  }
  // The help and the version go to standard output, which is sent to its own file here because run
  // already keeps standard error in err.txt.
  EXPECT_EQ(run("--help >out.txt"), 0);
  EXPECT_NE(Read("out.txt").find("Usage: pelmix-script"), std::string::npos);
  EXPECT_NE(Read("out.txt").find("--host=FILE"), std::string::npos);
  EXPECT_EQ(run("--version >out.txt"), 0);
  EXPECT_EQ(Read("out.txt"), "pelmix-script " + std::string(kVersion) + "\n");
}

}  // namespace
}  // namespace pelmix::script
