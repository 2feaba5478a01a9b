/*
 * Turns the text of a script into Commands. ParseScript cuts the source into lines, has Tokenize
 * split each one, and hands a line that has tokens to ParseLine, which offers it to ParseSetUp,
 * ParseInput and ParseOutput in turn until one knows its first word. The parsers fill one Command
 * and share one error string through LineParser, and the line number is put before that error only
 * in ParseScript. Reading stops at the first bad line. Nothing is run here, but a "planes load"
 * line does read and decode its picture during parsing.
 */
#include <cctype>
#include <charconv>
#include <memory>
#include <optional>

#include "console/keys.h"
#include "frontends/host/host.h"
#include "frontends/host/tokens.h"
#include "frontends/picture/png.h"

namespace pelmix::script {
namespace {

struct NamedKey {
  const char* name;
  int code;     // byte sent, 0 for a special key
  int keyCode;  // the code after 0 for a special key; the held key's code
};

constexpr NamedKey kNamedKeys[] = {
    {"RETURN", kReturnByte, kKeyReturn},
    {"ENTER", kReturnByte, kKeyReturn},
    {"ESC", kEscByte, kKeyEsc},
    {"BS", kBsByte, kKeyBs},
    {"TAB", kTabByte, kKeyTab},
    {"SPACE", ' ', kKeySpace},
    {"ROLLUP", kSpecialKeyByte, kKeyRollUp},
    {"ROLLDOWN", kSpecialKeyByte, kKeyRollDown},
    {"INS", kSpecialKeyByte, kKeyIns},
    {"DEL", kSpecialKeyByte, kKeyDel},
    {"UP", kSpecialKeyByte, kKeyUpArrow},
    {"LEFT", kSpecialKeyByte, kKeyLeftArrow},
    {"RIGHT", kSpecialKeyByte, kKeyRightArrow},
    {"DOWN", kSpecialKeyByte, kKeyDownArrow},
    {"HOME", kSpecialKeyByte, kKeyHomeClr},
    {"CLR", kSpecialKeyByte, kKeyHomeClr},
    {"HOME/CLR", kSpecialKeyByte, kKeyHomeClr},
    {"HELP", kSpecialKeyByte, kKeyHelp},
};

// Keys that only change the key-state matrix.
constexpr NamedKey kHoldOnlyKeys[] = {
    {"SHIFT", -1, kKeyShift}, {"CAPS", -1, kKeyCaps}, {"KANA", -1, kKeyKana},
    {"GRPH", -1, kKeyGrph},   {"CTRL", -1, kKeyCtrl}, {"STOP", -1, kKeyStop},
};

// The cast to unsigned char matters because a quoted text can hold Shift-JIS bytes above 0x7F, and
// toupper is undefined for a negative char.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A key by name: its event. Returns false for an unknown name.
bool KeyByName(const Token& token, InputEvent& event) {
  // The event is reset first, so nothing the caller left in it survives. After a false return its
  // contents mean nothing.
  event = InputEvent{};
  event.kind = InputEvent::Kind::kKey;
  // A quoted token or a single character stands for itself, with its case kept: a and A send
  // different bytes. A quoted "RETURN" is refused, since quotes ask for a character and not for a
  // key name.
  if (token.quoted || token.text.size() == 1) {
    if (token.text.size() != 1) return false;
    auto ch = static_cast<unsigned char>(token.text[0]);
    // Byte 0 marks a special key in an event, so it cannot also be a typed character.
    if (ch == 0) return false;
    event.code = ch;
    event.keyCode = KeyCodeOfByte(ch);
    return true;
  }
  std::string name = Upper(token.text);
  for (const NamedKey& k : kNamedKeys) {
    if (name == k.name) {
      event.code = static_cast<std::uint8_t>(k.code);
      event.keyCode = k.keyCode;
      return true;
    }
  }
  // The prefix is taken off only for the function-key test below. SHIFT+UP therefore ends as an
  // unknown name, because the table was already searched with the prefix on.
  bool shifted = name.rfind("SHIFT+", 0) == 0;
  std::string f = shifted ? name.substr(6) : name;
  if (f.size() >= 2 && f[0] == 'F') {
    int n = 0;
    // The whole rest must be digits: F1X stops before the X and fails, and F0 fails the range
    // test.
    auto [p, ec] = std::from_chars(f.data() + 1, f.data() + f.size(), n);
    if (ec == std::errc() && p == f.data() + f.size() && n >= 1 && n <= kFunctionKeyCount) {
      event.code = kSpecialKeyByte;
      // Relies on consecutive codes in both groups: F3 gives kKeyF1 + 2 and SHIFT+F3 gives
      // kShiftF1 + 2.
      event.keyCode = (shifted ? kShiftF1 : kKeyF1) + n - 1;
      return true;
    }
  }
  return false;
}

// The key code of a key held down or released.
int HeldKeyCode(const Token& token) {
  // The hold-only names are tried before KeyByName, which does not know them. That is why "keydown
  // SHIFT" works while "key SHIFT" is an error.
  InputEvent e;
  if (!token.quoted) {
    std::string name = Upper(token.text);
    for (const NamedKey& k : kHoldOnlyKeys) {
      if (name == k.name) return k.keyCode;
    }
  }
  if (!KeyByName(token, e)) return kKeyCodeUnknown;
  if (e.code == kSpecialKeyByte && e.keyCode >= kShiftF1 &&
      e.keyCode < kShiftF1 + kFunctionKeyCount) {
    return e.keyCode - kShiftF1 + kKeyF1;  // SHIFT+Fn holds Fn's key
  }
  // A code outside 0 to kKeyCodeCount - 1 counts as unknown. ParseInput recognises the failure by
  // a negative value, so kKeyCodeUnknown must stay below 0.
  return e.keyCode >= 0 && e.keyCode < kKeyCodeCount ? e.keyCode : kKeyCodeUnknown;
}

// The checks that the command parsers share. Token 0 is the command's word and names the command
// in the messages, so arguments start at index 1. Both members are references, so a LineParser
// must not outlive the tokens and the string it was made with.
struct LineParser {
  const std::vector<Token>& tokens;
  std::string& error;

  // Needs at least one token, or the subtraction would wrap round; ParseScript skips lines without
  // tokens. Count(0, 1) with two arguments after dump gives "dump: expected at most 1 argument".
  bool Count(std::size_t min, std::size_t max) {
    std::size_t n = tokens.size() - 1;
    if (n >= min && n <= max) return true;
    auto plural = [](std::size_t k) { return k == 1 ? " argument" : " arguments"; };
    error = tokens[0].text + ": expected ";
    if (min == max) {
      error += std::to_string(min) + plural(min);
    } else if (min == 0) {
      error += "at most " + std::to_string(max) + plural(max);
    } else {
      // Here max is above a min of at least 1, so the plural is right without a test.
      error += std::to_string(min) + " to " + std::to_string(max) + " arguments";
    }
    return false;
  }
  // Both limits are allowed values. The index is not checked, so Count has to succeed first;
  // callers rely on && and || to stop before reading an argument that is absent.
  bool Int(std::size_t i, int lo, int hi, int& value) {
    if (!Number(tokens[i], value) || value < lo || value > hi) {
      error = tokens[0].text + ": '" + tokens[i].text + "' is not a number from " +
              std::to_string(lo) + " to " + std::to_string(hi);
      return false;
    }
    return true;
  }
  // Takes either case, unlike the command words, which must be in lower case.
  bool Button(std::size_t i, int& button) {
    std::string b = Upper(tokens[i].text);
    if (b == "LEFT") {
      button = 0;
    } else if (b == "RIGHT") {
      button = 1;
    } else {
      error = tokens[0].text + ": the button is left or right, not '" + tokens[i].text + "'";
      return false;
    }
    return true;
  }
};

// How a command's line was read: as one of the commands asked, with an error, or as none of them.
enum class Parsed { kYes, kError, kNotMine };

// For a word that has been recognised: a failure becomes kError and not kNotMine, so the next
// parser is not tried and the specific message is not replaced by "unknown command".
Parsed Result(bool ok) { return ok ? Parsed::kYes : Parsed::kError; }

InputEvent Event(InputEvent::Kind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

// planes pattern | planes fill BLUE RED GREEN | planes load FILE (beside the script's directory).
bool ParsePlanes(LineParser& p, const std::string& directory, Command& cmd) {
  const std::vector<Token>& tokens = p.tokens;
  using K = Command::Kind;
  // A bare "planes" gives an empty word here and so reaches the usage message below.
  const std::string what = tokens.size() >= 2 ? tokens[1].text : "";
  if (what == "pattern") {
    cmd.kind = K::kPlanesPattern;
    return p.Count(1, 1);
  }
  if (what == "fill") {
    cmd.kind = K::kPlanesFill;
    // The values go into a, b and c in the order blue, red, green, which ApplySetUp uses as planes
    // 0, 1 and 2.
    return p.Count(4, 4) && p.Int(2, 0, 255, cmd.a) && p.Int(3, 0, 255, cmd.b) &&
           p.Int(4, 0, 255, cmd.c);
  }
  if (what != "load") {
    p.error =
        "planes: expected 'planes fill BLUE RED GREEN', 'planes pattern' or 'planes load FILE'";
    return false;
  }
  cmd.kind = K::kPlanesLoad;
  if (!p.Count(2, 2)) return false;
  cmd.text = tokens[2].text;
  if (cmd.text.empty()) {
    p.error = "planes load: expected a file name";
    return false;
  }
  // With the directory "sets", pic.png becomes sets/pic.png, while /tmp/pic.png stays as it is.
  // With no directory the name is left relative to the process's working directory.
  if (!directory.empty() && cmd.text.front() != '/') cmd.text = directory + "/" + cmd.text;
  auto picture = std::make_shared<Picture>();
  std::string bytes, why;
  // The picture is decoded now, so an unreadable file is reported with its line number, and
  // ApplySetUp needs no file access and has no failure to report.
  if (!ReadHostBytes(cmd.text, bytes, why) || !ReadPicturePngData(bytes, *picture, why)) {
    p.error = "planes load: cannot read " + cmd.text + ": " + why;
    return false;
  }
  cmd.picture = std::move(picture);
  return true;
}

// The commands that set the machine up: the screen, the pointer, the switches, the planes.
Parsed ParseSetUp(LineParser& p, const std::string& directory, Command& cmd) {
  const std::vector<Token>& tokens = p.tokens;
  const std::string& word = tokens[0].text;
  using K = Command::Kind;
  if (word == "poke") {
    cmd.kind = K::kPoke;
    if (!p.Count(3, 4) || !p.Int(1, 1, kScreenColumns, cmd.a) || !p.Int(2, 1, kScreenRows, cmd.b)) {
      return Parsed::kError;
    }
    cmd.text = tokens[3].text;
    // The colour used when the fourth argument is left out; fewer than five tokens means that it
    // was.
    cmd.c = 7;
    return Result(tokens.size() < 5 || p.Int(4, 0, 15, cmd.c));
  }
  if (word == "cursor") {
    // The limits are those of the whole screen. The console's window is not known while parsing,
    // so ApplySetUp brings the position inside it.
    cmd.kind = K::kCursor;
    return Result(p.Count(2, 2) && p.Int(1, 1, kScreenColumns, cmd.a) &&
                  p.Int(2, 1, kScreenRows, cmd.b));
  }
  if (word == "pointer") {
    cmd.kind = K::kPointer;
    // Dots count from 0, whereas the cells of poke and cursor count from 1.
    return Result(p.Count(2, 2) && p.Int(1, 0, kGraphicsWidth - 1, cmd.a) &&
                  p.Int(2, 0, kGraphicsHeight - 1, cmd.b));
  }
  // Two switches with the same shape: one argument from a pair of exact words, stored in a as 1
  // for "on" or "per-button" and 0 for the other.
  if (word == "function-keys" || word == "mouse-driver") {
    const bool keys = word == "function-keys";
    cmd.kind = keys ? K::kFunctionKeys : K::kMouseDriver;
    if (!p.Count(1, 1)) return Parsed::kError;
    const std::string& v = tokens[1].text;
    const char* on = keys ? "on" : "per-button";
    const char* off = keys ? "off" : "two-button";
    if (v != on && v != off) {
      p.error = word + ": expected " + on + " or " + off;
      return Parsed::kError;
    }
    cmd.a = v == on ? 1 : 0;
    return Parsed::kYes;
  }
  if (word == "dos-version") {
    cmd.kind = K::kDosVersion;
    return Result(p.Count(1, 1) && p.Int(1, 0, 255, cmd.a));
  }
  if (word == "planes") return Result(ParsePlanes(p, directory, cmd));
  return Parsed::kNotMine;
}

// The keys of a key command, or the bytes of a type command's text, as key events.
bool KeyEvents(LineParser& p, Command& cmd) {
  // Events are added one by one, so a bad third key leaves two in cmd. That does no harm, as
  // ParseLine drops the command on an error.
  const std::vector<Token>& tokens = p.tokens;
  if (tokens[0].text == "key") {
    if (tokens.size() < 2) {
      p.error = "key: expected one or more key names";
      return false;
    }
    for (std::size_t i = 1; i < tokens.size(); ++i) {
      InputEvent e;
      if (!KeyByName(tokens[i], e)) {
        p.error = "key: unknown key '" + tokens[i].text + "'";
        return false;
      }
      cmd.events.push_back(e);
    }
    return true;
  }
  if (!p.Count(1, 1)) return false;
  // Tokenize converts only quoted texts to Shift-JIS; a bare word would still hold the bytes of
  // the source.
  if (!tokens[1].quoted) {
    p.error = "type: expected a quoted text";
    return false;
  }
  // One event for each byte, so a double-byte character becomes two events, lead byte first. An
  // empty text is accepted and gives no events.
  for (char ch : tokens[1].text) {
    InputEvent e = Event(InputEvent::Kind::kKey);
    e.code = static_cast<std::uint8_t>(ch);
    e.keyCode = KeyCodeOfByte(static_cast<std::uint8_t>(ch));
    // Reachable through the escape \x00. An event with code 0 would be read as a special key.
    if (e.code == 0) {
      p.error = "type: a text cannot hold the byte 0";
      return false;
    }
    cmd.events.push_back(e);
  }
  return true;
}

// The commands that give the machine input: the pointer, the buttons, the keys, STOP.
Parsed ParseInput(LineParser& p, Command& cmd) {
  const std::vector<Token>& tokens = p.tokens;
  const std::string& word = tokens[0].text;
  // Set before the word is known. When the word belongs to another group, ParseOutput overwrites
  // the kind in each of its branches.
  cmd.kind = Command::Kind::kEvents;
  if (word == "move" || word == "move-cell") {
    InputEvent e = Event(InputEvent::Kind::kPointer);
    if (!p.Count(2, 2)) return Parsed::kError;
    // move takes dots and allows positions off the screen, negative ones included; move-cell takes
    // a cell that must be on it.
    if (word == "move") {
      if (!p.Int(1, -32768, 32767, e.x) || !p.Int(2, -32768, 32767, e.y)) return Parsed::kError;
    } else {
      int c = 0, r = 0;
      if (!p.Int(1, 1, kScreenColumns, c) || !p.Int(2, 1, kScreenRows, r)) return Parsed::kError;
      // The top left dot of a cell of 8 by 16 dots: column 3, row 2 gives x 16, y 16.
      e.x = 8 * (c - 1);
      e.y = 16 * (r - 1);
    }
    cmd.events.push_back(e);
    return Parsed::kYes;
  }
  if (word == "press" || word == "release" || word == "click") {
    int button = 0;
    if (!p.Count(1, 1) || !p.Button(1, button)) return Parsed::kError;
    // click passes both tests and so gives a button-down event followed by a button-up event;
    // press and release pass one each.
    if (word != "release") {
      InputEvent e = Event(InputEvent::Kind::kButtonDown);
      e.button = button;
      cmd.events.push_back(e);
    }
    if (word != "press") {
      InputEvent e = Event(InputEvent::Kind::kButtonUp);
      e.button = button;
      cmd.events.push_back(e);
    }
    return Parsed::kYes;
  }
  if (word == "key" || word == "type") return Result(KeyEvents(p, cmd));
  if (word == "keydown" || word == "keyup") {
    if (!p.Count(1, 1)) return Parsed::kError;
    InputEvent e = Event(word == "keydown" ? InputEvent::Kind::kKeyDown : InputEvent::Kind::kKeyUp);
    e.keyCode = HeldKeyCode(tokens[1]);
    // HeldKeyCode reports an unknown name only through its value, so the message is made here.
    if (e.keyCode < 0) {
      p.error = word + ": unknown key '" + tokens[1].text + "'";
      return Parsed::kError;
    }
    cmd.events.push_back(e);
    return Parsed::kYes;
  }
  if (word == "stop") {
    if (!p.Count(0, 0)) return Parsed::kError;
    cmd.events.push_back(Event(InputEvent::Kind::kStop));
    return Parsed::kYes;
  }
  return Parsed::kNotMine;
}

// The commands that wait and that dump what the machine shows.
Parsed ParseOutput(LineParser& p, Command& cmd) {
  const std::vector<Token>& tokens = p.tokens;
  const std::string& word = tokens[0].text;
  using K = Command::Kind;
  if (word == "wait") {
    cmd.kind = K::kWait;
    return Result(p.Count(0, 0));
  }
  if (word == "dump-png") {
    cmd.kind = K::kDumpPng;
    if (!p.Count(1, 1)) return Parsed::kError;
    cmd.text = tokens[1].text;
    return Parsed::kYes;
  }
  // The name is optional for these three, unlike dump-png. Without it cmd.text keeps its initial
  // value.
  if (word == "dump" || word == "dump-text" || word == "dump-planes") {
    cmd.kind = word == "dump" ? K::kDump : word == "dump-text" ? K::kDumpText : K::kDumpPlanes;
    if (!p.Count(0, 1)) return Parsed::kError;
    if (tokens.size() == 2) cmd.text = tokens[1].text;
    return Parsed::kYes;
  }
  return Parsed::kNotMine;
}

// Needs at least one token. The command is added to the script only when the whole line was read
// without error.
bool ParseLine(const std::vector<Token>& tokens, int lineNumber, const std::string& directory,
               Script& script, std::string& error) {
  if (tokens[0].quoted) {
    error = "a line begins with a command, not a text";
    return false;
  }
  LineParser p{tokens, error};
  Command cmd;
  cmd.line = lineNumber;
  // The three groups have no word in common, so their order does not affect the result. A new word
  // must be unique across them, or the earlier group takes it.
  Parsed parsed = ParseSetUp(p, directory, cmd);
  if (parsed == Parsed::kNotMine) parsed = ParseInput(p, cmd);
  if (parsed == Parsed::kNotMine) parsed = ParseOutput(p, cmd);
  if (parsed == Parsed::kNotMine) error = "unknown command '" + tokens[0].text + "'";
  if (parsed != Parsed::kYes) return false;
  script.commands.push_back(std::move(cmd));
  return true;
}

}  // namespace

// On failure the script still holds the commands of the lines before the bad one, so callers must
// go by the return value.
bool ParseScript(std::string_view source, Script& script, std::string& error,
                 const std::string& directory) {
  script.commands.clear();
  int lineNumber = 0;
  std::size_t start = 0;
  // The comparison includes the end, so an empty source, or the rest after a final newline, is
  // read as one empty line. The break below is what ends the loop.
  while (start <= source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    // Blank and comment lines are counted too, so the numbers match the source.
    ++lineNumber;
    std::vector<Token> tokens;
    std::string what;
    if (!Tokenize(line, tokens, what) ||
        (!tokens.empty() && !ParseLine(tokens, lineNumber, directory, script, what))) {
      // Gives, for example, "3: key: unknown key 'FOO'". ReadHostFile puts the path and a colon
      // before it.
      error = std::to_string(lineNumber) + ": " + what;
      return false;
    }
    if (end == source.size()) break;
    start = end + 1;
  }
  return true;
}

}  // namespace pelmix::script
