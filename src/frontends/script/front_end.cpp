#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "frontends/common/choice.h"
#include "frontends/common/front_end_options.h"
#include "frontends/common/usage.h"
#include "frontends/picture/png.h"
#include "frontends/script/script.h"
#include "text/exit.h"
#include "text/utf8.h"
#include "version.h"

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

  // Before the system starts: the host's set-up (from --host, then the script's own) and the
  // events that are there at the start.
  void Start(Machine& m, const Script& host) {
    for (const Command& c : host.commands) Execute(m, c);
    RunBatch(m, true);
  }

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
        case Command::Kind::kDumpPng:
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
    if (IsSetUp(c)) {
      ApplySetUp(m, c);
      if (IsPlanesSetUp(c)) reference_ = m.planes.bytes;
      return;
    }
    switch (c.kind) {
      case Command::Kind::kDump:
      case Command::Kind::kDumpText:
        Write(c.text, ScreenDump(m, c.line, c.kind == Command::Kind::kDump));
        break;
      case Command::Kind::kDumpPlanes:
        Write(c.text, PlanesDump(m, c.line, reference_));
        break;
      case Command::Kind::kDumpPng: {
        auto picture = std::make_unique<Picture>();
        DrawPicture(SourceOf(m), true, *picture);
        std::string error;
        if (!WritePicturePng(c.text, *picture, error)) {
          ExitProgram(kExitScriptError,
                      "pelmix-script: cannot write " + PrintableUtf8(c.text) + ": " + error);
        }
        break;
      }
      default:  // events and waits: nothing to carry out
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
      ExitProgram(kExitScriptError, "pelmix-script: cannot write " + PrintableUtf8(file) + ": " +
                                        std::strerror(error));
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

}  // namespace

int RunScriptProgram(int argc, const char* const* argv, SystemEntry system) {
  static constexpr FrontEndOption kOptions[] = {
      {"help"}, {"version"}, {"host", true}, kMouseOnlyOption, kPrintOption};
  FrontEndArguments arguments;
  std::string source, error;
  if (!SplitFrontEndArguments(argc - 1, argv + 1, kOptions, arguments, error)) {
    PrintMessage("pelmix-script", error + " (see pelmix-script --help)");
    return PrintGiven(argc - 1, argv + 1) ? kPrintErrorExit : kExitScriptError;
  }
  if (arguments.Has("help")) {
    std::printf("%s%s%s%s", kScriptSynopsis.data(), kLauncherArguments.data(),
                kFrontEndOptions.data(), kHostOption.data());
    return 0;
  }
  if (arguments.Has("version")) {
    std::printf("pelmix-script %s\n", kVersion.data());
    return 0;
  }
  // Under --print this front end's own errors are errors like any other.
  const bool print = arguments.Has(kPrintOption.name);
  if (print) UsePrintExitCodes();
  const int scriptError = print ? kPrintErrorExit : kExitScriptError;
  if (arguments.rest.empty()) {
    std::fprintf(stderr, "usage: pelmix-script [OPTION...] SCRIPT [START-DIRECTORY] [SWITCH...]\n");
    return scriptError;
  }
  Script host;
  if (const std::string* file = arguments.Find("host");
      file != nullptr && !ReadHostFile(*file, host, error)) {
    PrintMessage("pelmix-script", error);
    return scriptError;
  }
  const char* scriptPath = arguments.rest[0];
  if (!ReadScriptFile(scriptPath, source, error)) {
    PrintMessage("pelmix-script", "cannot read " + std::string(scriptPath) + ": " + error);
    return scriptError;
  }
  Script script;
  const std::string directory = std::strcmp(scriptPath, "-") == 0 ? "" : DirectoryOf(scriptPath);
  if (!ParseScript(source, script, error, directory)) {
    PrintMessage("pelmix-script", std::string(scriptPath) + ":" + error);
    return scriptError;
  }
  auto machine = std::make_unique<Machine>();
  auto frontEnd = std::make_unique<ScriptFrontEnd>(std::move(script));
  machine->frontEnd = frontEnd.get();
  frontEnd->Start(*machine, host);
  g_frontEnd = frontEnd.get();
  g_machine = machine.get();
  SetExitHook(&FinishOnExit);
  auto detach = [] {
    SetExitHook(nullptr);
    g_frontEnd = nullptr;
    g_machine = nullptr;
  };
  int code = 0;
  std::string chosen;
  try {
    code = system(*machine, static_cast<int>(arguments.rest.size()) - 1, arguments.rest.data() + 1,
                  arguments.Has(kMouseOnlyOption.name), &chosen);
  } catch (const ProgramExit&) {  // only while exits are trapped (tests)
    frontEnd->Finish(*machine);
    detach();
    throw;
  } catch (...) {
    detach();  // the machine goes with the unwinding: the exit must not reach it
    throw;
  }
  frontEnd->Finish(*machine);
  detach();
  return print ? PrintChoice("pelmix-script", chosen) : code;
}

}  // namespace pelmix::script
