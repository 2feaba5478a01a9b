#include "launcher/start_directory.h"

#include "dos/dos.h"
#include "text/utf8.h"

namespace pelmix {

bool IsHostPathArgument(std::string_view arg) {
  if (arg.empty()) return false;
  if (arg[0] != '/') {
    return arg.find('/') != std::string_view::npos && arg.find('\\') == std::string_view::npos;
  }
  if (arg == "/") return true;
  // "/var/" is the host's directory, "/var" the switch /V: a switch never holds a second "/"
  // that follows a directory of the host.
  const std::size_t second = arg.find('/', 1);
  if (second == std::string_view::npos) return false;
  return dos::KindOfHostPath(arg.substr(0, second)) == dos::PathKind::kDirectory;
}

bool PrepareStartDirectory(std::vector<std::string>& args, std::string& error) {
  if (args.empty()) return true;
  std::string& start = args[0];
  if (IsHostPathArgument(start)) {
    std::string dosPath;
    if (!dos::DosPathOfHostDirectory(start, dosPath)) {
      switch (dos::KindOfHostPath(start)) {
        case dos::PathKind::kDirectory:
          error = PrintableUtf8(start) + ": a directory on the way has no DOS name";
          break;
        case dos::PathKind::kOther:
          error = PrintableUtf8(start) + ": not a directory";
          break;
        case dos::PathKind::kMissing:
          error = PrintableUtf8(start) + ": no such directory";
          break;
        case dos::PathKind::kDenied:
          error = PrintableUtf8(start) + ": permission denied";
          break;
      }
      return false;
    }
    if (dosPath.size() > PathText::kCapacity) {
      error = PrintableUtf8(start) + ": too long as a DOS path (" + std::to_string(dosPath.size()) +
              " bytes, at most " + std::to_string(PathText::kCapacity) + ")";
      return false;
    }
    start = dosPath;
    return true;
  }
  // Any other argument with "/" is a switch, or nothing, as the DOS command line reads it.
  if (start.find('/') != std::string::npos) return true;
  // The listing uses the first 79 bytes: those are checked.
  std::string path = start.substr(0, PathText::kCapacity);
  if (path.empty()) return true;
  const dos::PathParts parts = dos::SplitPath(path);
  if (!parts.name.empty() || !parts.ext.empty()) {
    if (path.size() < PathText::kCapacity) path += '\\';  // "MENU" is the directory MENU\ .
  }
  switch (dos::KindOfPath(path)) {
    case dos::PathKind::kDirectory: {
      // The path goes into jw_pro.bat: a name that a command line would read as a redirection,
      // a separator or a line of its own stands there as its DOS name.
      std::string named = dos::PathWithDosNames(path);
      if (named.size() > PathText::kCapacity) {
        error = PrintableUtf8(path) + ": too long as a DOS path (" + std::to_string(named.size()) +
                " bytes, at most " + std::to_string(PathText::kCapacity) + ")";
        return false;
      }
      start = std::move(named);
      return true;
    }
    case dos::PathKind::kOther:
      error = PrintableUtf8(path) + ": not a directory";
      return false;
    case dos::PathKind::kMissing:
      error = PrintableUtf8(path) + ": no such directory";
      return false;
    case dos::PathKind::kDenied:
      error = PrintableUtf8(path) + ": permission denied";
      return false;
  }
  return true;
}

}  // namespace pelmix
