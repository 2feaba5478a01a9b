#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontends/host/host.h"
#include "frontends/picture/png.h"

namespace pelmix::script {

bool ReadScriptFile(const char* path, std::string& out, std::string& error) {
  bool useStdin = std::strcmp(path, "-") == 0;
  std::FILE* f = useStdin ? stdin : std::fopen(path, "rb");
  if (f == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) out.append(buffer, n);
  bool ok = !std::ferror(f);
  if (!ok) error = std::strerror(errno);
  if (!useStdin) std::fclose(f);
  return ok;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::uint8_t PatternByte(Plane plane, int offset) {
  int p = static_cast<int>(plane);
  return static_cast<std::uint8_t>((offset * 37 + (offset / 80) * 11 + p * 101) % 255 + 1);
}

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
      const bool stopPending = m.keyboard.stopPending;
      s.windowLeft = 1;
      s.windowTop = 1;
      s.windowRight = kScreenColumns;
      s.windowBottom = kScreenRows;
      s.cursorColumn = c.a;
      s.cursorRow = c.b;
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
  if (!ReadScriptFile(path.c_str(), source, why)) {
    error = path + ": " + why;
    return false;
  }
  if (source.rfind("\x89PNG\r\n\x1a\n", 0) == 0) {
    Command load;
    load.kind = Command::Kind::kPlanesLoad;
    load.text = path;
    auto picture = std::make_shared<Picture>();
    if (!ReadPicturePng(path, *picture, why)) {
      error = path + ": " + why;
      return false;
    }
    load.picture = std::move(picture);
    setUp.commands.push_back(std::move(load));
    return true;
  }
  std::string what;
  if (!ParseScript(source, setUp, what, DirectoryOf(path))) {
    error = path + ":" + what;
    return false;
  }
  for (const Command& c : setUp.commands) {
    if (!IsSetUp(c)) {
      error = path + ":" + std::to_string(c.line) + ": a host file holds set-up commands only";
      return false;
    }
  }
  return true;
}

}  // namespace pelmix::script
