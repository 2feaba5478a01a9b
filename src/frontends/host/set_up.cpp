/*
 * Reads scripts and host files, and carries out set-up commands on a Machine. ReadHostFile turns a
 * file into commands: a PNG becomes a single planes load, and other content goes through
 * ParseScript and is then limited to the kinds IsSetUp accepts. ApplySetUp writes one such command
 * into the machine's state and does no file access, since a picture is already decoded when its
 * command is made. IsSetUp and the switch in ApplySetUp list the same kinds and have to change
 * together.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontends/host/host.h"
#include "frontends/picture/png.h"

namespace pelmix::script {

namespace {

// Reads fd to its end, up to kMaxScriptFileBytes.
bool ReadBounded(int fd, std::string& out, std::string& error) {
  // On failure out keeps what was read up to then.
  out.clear();
  char buffer[65536];
  for (;;) {
    // One read may return less than was asked for, as with a pipe, so only 0 counts as the end.
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return false;
    }
    // Compared by subtraction: out never grows past the limit, so the difference cannot wrap. A
    // file of exactly the limit is accepted.
    if (static_cast<std::size_t>(n) > kMaxScriptFileBytes - out.size()) {
      error = "longer than " + std::to_string(kMaxScriptFileBytes >> 20) + " MiB";
      return false;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

// The path "-" means standard input, which is left open. A named pipe works as well: open waits
// for its writer.
bool ReadScriptFile(const char* path, std::string& out, std::string& error) {
  if (std::strcmp(path, "-") == 0) return ReadBounded(STDIN_FILENO, out, error);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const bool ok = ReadBounded(fd, out, error);
  close(fd);
  return ok;
}

// Accepts regular files only, so a device or a pipe named in a script cannot hold up the program.
bool ReadHostBytes(const std::string& path, std::string& out, std::string& error) {
  // Without blocking: opening a FIFO would wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Asks about the open descriptor and not the path, so the file tested is the one that is read.
  bool ok = fstat(fd, &st) == 0;
  if (!ok) {
    error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
    ok = false;
  } else {
    ok = ReadBounded(fd, out, error);
  }
  close(fd);
  return ok;
}

// "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives an empty string, which ParsePlanes
// takes as no directory to add.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The result lies in 1 to 255, so no byte of the pattern is blank. Offset 0 gives 1, 102 and 203
// for planes 0, 1 and 2; offset 80 in plane 1 gives 3072 % 255 + 1 = 13.
std::uint8_t PatternByte(Plane plane, int offset) {
  int p = static_cast<int>(plane);
  return static_cast<std::uint8_t>((offset * 37 + (offset / 80) * 11 + p * 101) % 255 + 1);
}

// A kind not listed here falls to the default, and ReadHostFile then refuses it.
bool IsSetUp(const Command& c) {
  using K = Command::Kind;
  switch (c.kind) {
    case K::kPoke:
    case K::kCursor:
    case K::kPointer:
    case K::kFunctionKeys:
    case K::kDosVersion:
    case K::kMouseDriver:
    case K::kPlanesFill:
    case K::kPlanesPattern:
    case K::kPlanesLoad:
      return true;
    default:
      return false;
  }
}

bool IsPlanesSetUp(const Command& c) {
  return c.kind == Command::Kind::kPlanesFill || c.kind == Command::Kind::kPlanesPattern ||
         c.kind == Command::Kind::kPlanesLoad;
}

void ApplySetUp(Machine& m, const Command& c) {
  switch (c.kind) {
    case Command::Kind::kPoke: {
      // Written as the host wrote it; the console's window, cursor and attribute stay.
      TextScreen& s = m.screen;
      const int left = s.windowLeft, top = s.windowTop, right = s.windowRight,
                bottom = s.windowBottom, column = s.cursorColumn, row = s.cursorRow;
      const CellAttr attr = s.attr;
      // A waiting STOP is set aside during the write and put back after it, so poke neither meets
      // it nor loses it.
      const bool stopPending = m.keyboard.stopPending;
      // The cursor counts from the window's corner, so the window is opened to the full screen to
      // make a and b screen positions.
      s.windowLeft = 1;
      s.windowTop = 1;
      s.windowRight = kScreenColumns;
      s.windowBottom = kScreenRows;
      s.cursorColumn = c.a;
      s.cursorRow = c.b;
      // The attribute is reset before the colour is set; the other way round, the reset would undo
      // the colour.
      s.attr = CellAttr{};
      SetTextColor(m, c.c);
      m.keyboard.stopPending = false;
      WriteText(m, c.text);
      s.windowLeft = left;
      s.windowTop = top;
      s.windowRight = right;
      s.windowBottom = bottom;
      s.cursorColumn = column;
      s.cursorRow = row;
      s.attr = attr;
      m.keyboard.stopPending = stopPending;
      break;
    }
    case Command::Kind::kCursor:
      // With a window from column 11 to 60, which is 50 wide, a cursor column of 70 becomes 50.
      m.screen.cursorColumn = std::min(c.a, m.screen.windowRight - m.screen.windowLeft + 1);
      m.screen.cursorRow = std::min(c.b, m.screen.windowBottom - m.screen.windowTop + 1);
      ++m.screen.version;
      break;
    case Command::Kind::kPointer:
      m.mouse.pointer.x = c.a;
      m.mouse.pointer.y = c.b;
      break;
    case Command::Kind::kFunctionKeys:
      SetFunctionKeyLine(m, c.a != 0);
      break;
    case Command::Kind::kDosVersion:
      m.dosMajorVersion = c.a;
      break;
    case Command::Kind::kMouseDriver:
      m.mouse.installedDriverIsPerButton = c.a != 0;
      m.mouse.perButtonDriver = c.a != 0;
      break;
    case Command::Kind::kPlanesFill:
    case Command::Kind::kPlanesPattern:
      for (int p = 0; p < 3; ++p) {
        const int fill[3] = {c.a, c.b, c.c};
        for (int o = 0; o < kPlaneBytes; ++o) {
          m.planes.bytes[p][o] = c.kind == Command::Kind::kPlanesFill
                                     ? static_cast<std::uint8_t>(fill[p])
                                     : PatternByte(static_cast<Plane>(p), o);
        }
      }
      ++m.planes.version;
      break;
    case Command::Kind::kPlanesLoad:
      // Needs a picture. ParsePlanes and ReadHostFile both store one before they hand out this
      // kind of command.
      PictureToPlanes(*c.picture, m.planes.bytes);
      ++m.planes.version;
      break;
    default:
      break;
  }
}

bool ReadHostFile(const std::string& path, Script& setUp, std::string& error) {
  setUp.commands.clear();
  std::string source, why;
  if (!ReadHostBytes(path, source, why)) {
    error = path + ": " + why;
    return false;
  }
  // The eight bytes that open every PNG file. The content decides, so the file's name and
  // extension do not matter.
  if (source.rfind("\x89PNG\r\n\x1a\n", 0) == 0) {
    Command load;
    load.kind = Command::Kind::kPlanesLoad;
    load.text = path;
    auto picture = std::make_shared<Picture>();
    if (!ReadPicturePngData(source, *picture, why)) {
      error = path + ": " + why;
      return false;
    }
    load.picture = std::move(picture);
    setUp.commands.push_back(std::move(load));
    return true;
  }
  std::string what;
  // Names inside the file are taken from the file's own directory. Errors read like
  // "dir/host.txt:3: ...".
  if (!ParseScript(source, setUp, what, DirectoryOf(path))) {
    error = path + ":" + what;
    return false;
  }
  // Checked after the whole file has parsed, so a syntax error further down is reported before a
  // command that does not belong here.
  for (const Command& c : setUp.commands) {
    if (!IsSetUp(c)) {
      error = path + ":" + std::to_string(c.line) + ": a host file holds set-up commands only";
      return false;
    }
  }
  return true;
}

}  // namespace pelmix::script
