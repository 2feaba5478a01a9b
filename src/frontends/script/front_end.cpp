#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "frontends/script/script.h"
#include "text/exit.h"

namespace pelmix::script {
namespace {

class ScriptFrontEnd : public FrontEnd {
 public:
  explicit ScriptFrontEnd(Script script) : script_(std::move(script)) {}

  void Present(Machine&) override {}

  // Carries out the script up to the next group of events and posts them; a script that has
  // nothing more to give ends the run.
  void WaitForInput(Machine& m) override {
    if (RunBatch(m, false)) return;
    ExitProgram(kExitScriptExhausted,
                "pelmix-script: the script has run out while the program waits for input");
  }

  // Before the system starts: the host's set-up and the events that are there at the start.
  void Start(Machine& m) { RunBatch(m, true); }

  // After the system has ended: the dumps still due, and a word about events never used.
  void Finish(Machine& m) {
    if (finished_) return;
    finished_ = true;
    const auto& commands = script_.commands;
    while (next_ < commands.size() && commands[next_].kind != Command::Kind::kEvents) {
      Execute(m, commands[next_++]);
    }
    if (next_ < commands.size()) {
      std::fprintf(stderr, "pelmix-script: the program ended before the events of line %d\n",
                   commands[next_].line);
      std::fflush(stderr);
    }
  }

 private:
  // Returns whether events were posted. A group of events ends at a wait or at the first
  // command that must see their outcome.
  bool RunBatch(Machine& m, bool starting) {
    bool posted = false;
    const auto& commands = script_.commands;
    while (next_ < commands.size()) {
      const Command& c = commands[next_];
      switch (c.kind) {
        case Command::Kind::kEvents:
          for (const InputEvent& e : c.events) PostEvent(m, e);
          posted = true;
          ++next_;
          break;
        case Command::Kind::kWait:
          if (starting) return posted;  // the system has not run yet
          ++next_;
          if (posted) return true;
          break;  // the system already waits
        case Command::Kind::kDump:
        case Command::Kind::kDumpText:
        case Command::Kind::kDumpPlanes:
          if (starting || posted) return posted;
          Execute(m, c);
          ++next_;
          break;
        default:
          Execute(m, c);
          ++next_;
          break;
      }
    }
    return posted;
  }

  void Execute(Machine& m, const Command& c) {
    switch (c.kind) {
      case Command::Kind::kPoke: {
        TextScreen& s = m.screen;
        const TextScreen saved = s;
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
        s.windowLeft = saved.windowLeft;
        s.windowTop = saved.windowTop;
        s.windowRight = saved.windowRight;
        s.windowBottom = saved.windowBottom;
        s.cursorColumn = saved.cursorColumn;
        s.cursorRow = saved.cursorRow;
        s.attr = saved.attr;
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
        reference_ = m.planes.bytes;
        break;
      case Command::Kind::kDump:
      case Command::Kind::kDumpText:
        Write(c.text, ScreenDump(m, c.line, c.kind == Command::Kind::kDump));
        break;
      case Command::Kind::kDumpPlanes:
        Write(c.text, PlanesDump(m, c.line, reference_));
        break;
      case Command::Kind::kEvents:
      case Command::Kind::kWait:
        break;
    }
  }

  // Writes a dump to standard output or to a file: the first dump of a run replaces the
  // file, later ones are added to it.
  void Write(const std::string& file, const std::string& text) {
    if (file.empty()) {
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
      return;
    }
    bool first = written_.insert(file).second;
    std::FILE* f = std::fopen(file.c_str(), first ? "wb" : "ab");
    bool ok = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    int error = errno;
    if (f != nullptr && std::fclose(f) != 0) {
      ok = false;
      error = errno;
    }
    if (!ok) {
      ExitProgram(kExitScriptError,
                  "pelmix-script: cannot write " + file + ": " + std::strerror(error));
    }
  }

  Script script_;
  std::size_t next_ = 0;
  bool finished_ = false;
  std::array<std::array<std::uint8_t, kPlaneBytes>, 3> reference_{};
  std::set<std::string> written_;
};

ScriptFrontEnd* g_frontEnd = nullptr;
Machine* g_machine = nullptr;

void FinishOnExit() {
  if (g_frontEnd != nullptr && g_machine != nullptr) g_frontEnd->Finish(*g_machine);
}

bool ReadAll(const char* path, std::string& out, std::string& error) {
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

}  // namespace

int RunScriptProgram(int argc, const char* const* argv, SystemEntry system) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pelmix-script SCRIPT [ARGS...]\n");
    return kExitScriptError;
  }
  std::string source, error;
  if (!ReadAll(argv[1], source, error)) {
    std::fprintf(stderr, "pelmix-script: cannot read %s: %s\n", argv[1], error.c_str());
    return kExitScriptError;
  }
  Script script;
  if (!ParseScript(source, script, error)) {
    std::fprintf(stderr, "pelmix-script: %s:%s\n", argv[1], error.c_str());
    return kExitScriptError;
  }
  auto machine = std::make_unique<Machine>();
  auto frontEnd = std::make_unique<ScriptFrontEnd>(std::move(script));
  machine->frontEnd = frontEnd.get();
  frontEnd->Start(*machine);
  g_frontEnd = frontEnd.get();
  g_machine = machine.get();
  SetExitHook(&FinishOnExit);
  auto detach = [] {
    SetExitHook(nullptr);
    g_frontEnd = nullptr;
    g_machine = nullptr;
  };
  int code = 0;
  try {
    code = system(*machine, argc - 2, argv + 2);
  } catch (const ProgramExit&) {  // only while exits are trapped (tests)
    frontEnd->Finish(*machine);
    detach();
    throw;
  }
  frontEnd->Finish(*machine);
  detach();
  return code;
}

}  // namespace pelmix::script
