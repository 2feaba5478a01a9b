// The language of the host's set-up, in which the script front end's scripts are written too:
// its commands, their parser, and the set-up carried out on a machine before the program starts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "frontends/picture/picture.h"

namespace pelmix::script {

// One line of a script, parsed.
struct Command {
  enum class Kind {
    // Host set-up: carried out when reached, without waiting.
    kPoke,           // text at (a, b) in colour c
    kCursor,         // cursor to (a, b)
    kPointer,        // the pointer at pixel (a, b), as the host left it
    kFunctionKeys,   // a: 0 off, 1 on
    kDosVersion,     // a
    kMouseDriver,    // a: 1 per-button, 0 two-button
    kPlanesFill,     // bytes a, b, c for blue, red, green
    kPlanesPattern,  // the position-dependent pattern
    kPlanesLoad,     // `picture`, read from the file `text`
    // Input events.
    kEvents,  // events
    // Synchronising: carried out once the system has dealt with the events before them.
    kWait,
    kDump,        // text: file ("" for standard output)
    kDumpText,    // the same, text layer only
    kDumpPlanes,  // the planes compared with the last fill
    kDumpPng,     // the PC-9801's picture, into the file `text`
  };
  Kind kind = Kind::kWait;
  int line = 0;
  int a = 0, b = 0, c = 0;
  std::string text;
  std::vector<InputEvent> events;
  std::shared_ptr<const Picture> picture;
};

struct Script {
  std::vector<Command> commands;
};

// Parses a script. A relative file that `planes load` names is found from directory (the
// current directory when ""). On failure returns false and sets error to "LINE: what".
bool ParseScript(std::string_view source, Script& script, std::string& error,
                 const std::string& directory = "");

// The host's set-up: what the screen showed before the program started.
bool IsSetUp(const Command& command);
bool IsPlanesSetUp(const Command& command);  // fill, pattern or load
// Carries out a set-up command.
void ApplySetUp(Machine& m, const Command& command);

// The most that a script or a file of the host's set-up may hold, far beyond any real one (a
// host picture of 640 x 400 dots takes a megabyte at most): past it the file is refused, so
// that /dev/zero or an endless pipe cannot take all memory.
inline constexpr std::size_t kMaxScriptFileBytes = std::size_t{16} << 20;

// Reads a whole script ("-": standard input; a pipe will do), up to kMaxScriptFileBytes. On
// failure returns false with the reason.
bool ReadScriptFile(const char* path, std::string& out, std::string& error);

// Reads a whole file that the host's set-up names (--host, `planes load`), up to
// kMaxScriptFileBytes: a regular file only, so that a FIFO or a device can neither block the
// start nor run on. On failure returns false with the reason.
bool ReadHostBytes(const std::string& path, std::string& out, std::string& error);

// The directory part of a path ("" for a bare name), for files that a script names.
std::string DirectoryOf(const std::string& path);

// Reads the host's set-up from a file (--host): a PNG picture, put into the planes, or set-up
// commands of the script language. On failure returns false with "FILE: what" or
// "FILE:LINE: what".
bool ReadHostFile(const std::string& path, Script& setUp, std::string& error);

// The byte of the pattern that `planes pattern` writes.
std::uint8_t PatternByte(Plane plane, int offset);

}  // namespace pelmix::script
