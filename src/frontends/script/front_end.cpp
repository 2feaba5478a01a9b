#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "frontends/common/front_end_options.h"
#include "frontends/common/program.h"
#include "frontends/common/usage.h"
#include "frontends/picture/png.h"
#include "frontends/script/script.h"
#include "text/exit.h"
#include "text/utf8.h"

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

// The script front end's part of the program's start-up.
class ScriptProgram final : public ProgramFrontEnd {
 public:
  std::string_view Name() const override { return "pelmix-script"; }
  std::span<const FrontEndOption> Options() const override { return kOptions; }
  std::string Help() const override {
    return std::string(kScriptSynopsis) + std::string(kLauncherArguments) +
           std::string(kFrontEndOptions) + std::string(kHostOption);
  }
  int UsageExit() const override { return kExitScriptError; }

  // The host's set-up and the script, which the first argument names.
  std::optional<int> TakeOptions(FrontEndArguments& arguments) override {
    if (arguments.rest.empty()) {
      std::fprintf(stderr,
                   "usage: pelmix-script [OPTION...] SCRIPT [START-DIRECTORY] [SWITCH...]\n");
      return kExitScriptError;
    }
    std::string source, error;
    if (const std::string* file = arguments.Find("host");
        file != nullptr && !ReadHostFile(*file, host_, error)) {
      PrintMessage(Name(), error);
      return kExitScriptError;
    }
    const char* scriptPath = arguments.rest[0];
    if (!ReadScriptFile(scriptPath, source, error)) {
      PrintMessage(Name(), "cannot read " + std::string(scriptPath) + ": " + error);
      return kExitScriptError;
    }
    const std::string directory = std::strcmp(scriptPath, "-") == 0 ? "" : DirectoryOf(scriptPath);
    if (!ParseScript(source, script_, error, directory)) {
      PrintMessage(Name(), std::string(scriptPath) + ":" + error);
      return kExitScriptError;
    }
    arguments.rest.erase(arguments.rest.begin());
    return std::nullopt;
  }

  std::optional<int> SetUpHost(Machine& machine) override {
    frontEnd_ = std::make_unique<ScriptFrontEnd>(std::move(script_));
    machine.frontEnd = frontEnd_.get();
    frontEnd_->Start(machine, host_);
    return std::nullopt;
  }

  std::optional<int> Open(Machine&) override { return std::nullopt; }

  void Close(Machine& machine) override { frontEnd_->Finish(machine); }

 private:
  static constexpr FrontEndOption kOptions[] = {{"host", true}};
  Script host_, script_;
  std::unique_ptr<ScriptFrontEnd> frontEnd_;
};

}  // namespace

int RunScriptProgram(int argc, const char* const* argv, SystemEntry system) {
  ScriptProgram program;
  return RunProgram(argc, argv, program, system);
}

}  // namespace pelmix::script
