/*
 * Rewrites the first argument in place, so that ParseOptions later finds either a switch or a
 * checked DOS path there. An argument with a slash is tried as a host directory, any other as a
 * DOS path; error is set only when the result is false.
 */
#include "launcher/start_directory.h"

#include "dos/dos.h"
#include "text/utf8.h"

namespace pelmix {

bool PrepareStartDirectory(std::vector<std::string>& args, std::string& error) {
  if (args.empty()) return true;
  std::string& start = args[0];
  if (start.find('/') != std::string::npos) {
    std::string dosPath;
    if (!dos::DosPathOfHostDirectory(start, dosPath)) return true;  // a switch, as ever
    // Refused rather than cut, since the first 79 bytes could name another directory: 79 bytes
    // pass, 80 fail.
    if (dosPath.size() > PathText::kCapacity) {
      error = PrintableUtf8(start) + ": too long as a DOS path (" + std::to_string(dosPath.size()) +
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
    // A path that already fills all 79 bytes has no room for the backslash and is checked as it
    // stands.
    if (path.size() < PathText::kCapacity) path += '\\';  // "MENU" is the directory MENU\ .
  }
  switch (dos::KindOfPath(path)) {
    case dos::PathKind::kDirectory:
      start = path;
      return true;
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
