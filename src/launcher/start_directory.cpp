#include "launcher/start_directory.h"

#include "dos/dos.h"

namespace pelmix {
namespace {

// The path for a message: a control byte, which the terminal might act on, shows as "?".
std::string Shown(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return out;
}

}  // namespace

bool PrepareStartDirectory(std::vector<std::string>& args, std::string& error) {
  if (args.empty()) return true;
  std::string& start = args[0];
  if (start.find('/') != std::string::npos) {
    std::string dosPath;
    if (!dos::DosPathOfHostDirectory(start, dosPath)) return true;  // a switch, as ever
    if (dosPath.size() > PathText::kCapacity) {
      error = Shown(start) + ": too long as a DOS path (" + std::to_string(dosPath.size()) +
              " bytes, at most " + std::to_string(PathText::kCapacity) + ")";
      return false;
    }
    start = dosPath;
    return true;
  }
  // The listing uses the first 79 bytes: those are checked.
  std::string path = start.substr(0, PathText::kCapacity);
  if (path.empty()) return true;
  const dos::PathParts parts = dos::SplitPath(path);
  if (!parts.name.empty() || !parts.ext.empty()) {
    if (path.size() < PathText::kCapacity) path += '\\';  // "MENU" is the directory MENU\ .
  }
  switch (dos::KindOfPath(path)) {
    case dos::PathKind::kDirectory:
      start = path;
      return true;
    case dos::PathKind::kOther:
      error = Shown(path) + ": not a directory";
      return false;
    case dos::PathKind::kMissing:
      error = Shown(path) + ": no such directory";
      return false;
    case dos::PathKind::kDenied:
      error = Shown(path) + ": permission denied";
      return false;
  }
  return true;
}

}  // namespace pelmix
