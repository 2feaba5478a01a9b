// DOS paths on the host: drives, separators, and components matched by DOS name.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dos/dos.h"
#include "dos/host.h"
#include "text/sjis.h"

namespace pelmix::dos {
namespace {

std::uint8_t U8(char c) { return static_cast<std::uint8_t>(c); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A link counts as existing even when its target is gone, because lstat looks at the name itself.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The host name of component comp inside hostDir.
std::string MatchComponent(const std::string& hostDir, std::string_view comp) {
  // The name table leaves these two out, so they pass through unmatched.
  if (comp == "." || comp == "..") return std::string(comp);
  std::string host = HostForm(comp);
  // A name that exists as typed wins without reading the directory: the converted form first, then
  // the raw bytes, for host names that are stored unconverted.
  if (Exists(Join(hostDir, host))) return host;
  if (host != comp && Exists(Join(hostDir, std::string(comp)))) return std::string(comp);
  std::string up = Upper(comp);
  const std::vector<NameEntry>& table = ReadNameTable(hostDir);
  // DOS names are tried over the whole table before the longer forms. A host name whose character
  // became "_" may have the form "A_" and sort before the file whose DOS name is "A_"; typing that
  // must find the latter.
  for (const NameEntry& e : table)
    if (e.dos == up) return e.host;
  for (const NameEntry& e : table)
    if (e.shiftJis == up) return e.host;
  // Nothing matches: the name keeps the case it was typed in, which is how a new file gets it.
  return host;
}

// Splits at "\" and "/" that are not the second byte of a double-byte character.
std::vector<std::string_view> Components(std::string_view s, bool& trailingSeparator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  trailingSeparator = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // In Shift-JIS the bytes 83 5C are one character, and its second byte must not split the path
    // as a "\".
    if (SjisLeadByte(U8(s[i])) && i + 1 < s.size()) {
      ++i;
    } else if (IsSeparator(s[i])) {
      // Empty parts are dropped, so "A\\B" gives just A and B. The parts are views into s, and
      // PathWithDosNames computes offsets from them.
      if (i > start) parts.push_back(s.substr(start, i - start));
      start = i + 1;
      trailingSeparator = true;
      continue;
    }
    trailingSeparator = false;
  }
  if (start < s.size()) parts.push_back(s.substr(start));
  return parts;
}

// The letter is discarded, not mapped: "A:X" and "C:X" both become "X", relative to the current
// directory.
std::string_view DropDrive(std::string_view s) {
  if (s.size() >= 2 && s[1] == ':' && IsAsciiLetter(s[0])) s.remove_prefix(2);
  return s;
}

// Whether a component holds a character that no DOS name can: a control character, a blank or
// one of "*+,/:;<=>?[]|. The second byte of a double-byte character is part of that character.
bool HoldsNoDosName(std::string_view comp) {
  for (std::size_t i = 0; i < comp.size(); ++i) {
    const std::uint8_t b = U8(comp[i]);
    if (SjisLeadByte(b) && i + 1 < comp.size()) {
      ++i;
    } else if (b < 0x20 || b == 0x7F || std::strchr(" \"*+,/:;<=>?[]|", b) != nullptr) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::size_t DirectoryLength(std::string_view path, std::string_view separators) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (SjisLeadByte(U8(path[i])) && i + 1 < path.size()) {
      ++i;
    } else if (separators.find(path[i]) != std::string_view::npos) {
      cut = i + 1;
    }
  }
  return cut;
}

std::string HostPath(std::string_view dosPath) {
  // A zero byte would end the path early in the host calls and name another file. The empty result
  // stands for this case alone, as an empty path gives ".".
  if (dosPath.find('\0') != std::string_view::npos) return "";
  std::string_view s = DropDrive(dosPath);
  std::string host = (!s.empty() && IsSeparator(s[0])) ? "/" : "";
  bool trailing = false;
  // Each component is looked up in the host directory matched so far, so the order matters: for
  // "C:\DATA\X.TXT", DATA is sought in "/", then X.TXT in the directory found.
  for (std::string_view comp : Components(s, trailing))
    host = Join(host, MatchComponent(host, comp));
  if (host.empty()) return ".";
  if (trailing && host.back() != '/') host += '/';
  return host;
}

std::string PathWithDosNames(std::string_view dosPath) {
  if (dosPath.find('\0') != std::string_view::npos) return std::string(dosPath);
  const std::string_view s = DropDrive(dosPath);
  std::string out(dosPath.substr(0, dosPath.size() - s.size()));
  std::string host = (!s.empty() && IsSeparator(s[0])) ? "/" : "";
  bool trailing = false;
  std::size_t copied = 0;
  for (std::string_view comp : Components(s, trailing)) {
    const std::size_t at = static_cast<std::size_t>(comp.data() - s.data());
    out += s.substr(copied, at - copied);  // the separators, as typed
    copied = at + comp.size();
    const std::string name = MatchComponent(host, comp);
    std::string_view shown = comp;
    // Other components stay as typed, even when they are too long for 8.3. "C:\My Files\A.TXT"
    // becomes "C:\MYFILE~1\A.TXT" if that alias number is free.
    if (HoldsNoDosName(comp)) {
      for (const NameEntry& e : ReadNameTable(host)) {
        if (e.host == name && !e.dos.empty()) shown = e.dos;
      }
    }
    // shown may point into the name table, so it is copied here, before the next lookup can
    // replace that table.
    out += shown;
    // The walk goes on with the host name, whatever name was shown.
    host = Join(host, name);
  }
  out += s.substr(copied);
  return out;
}

std::string AbsoluteHostPath(std::string_view dosPath) {
  std::string host = HostPath(dosPath);
  if (host.empty() || host[0] == '/') return host;
  char current[PATH_MAX];
  if (getcwd(current, sizeof current) == nullptr) return "";
  return host == "." ? std::string(current) : Join(current, host);
}

PathParts SplitPath(std::string_view dosPath) {
  dosPath = dosPath.substr(0, kMaxTextBytes);
  // Unlike in HostPath, "/" does not separate here. "C:\DIR\A.B.TXT" splits into "C:\DIR\", "A.B"
  // and ".TXT"; the dot stays with the extension.
  std::size_t cut = DirectoryLength(dosPath, "\\:");
  PathParts parts;
  parts.dir = dosPath.substr(0, cut);
  std::string_view rest = dosPath.substr(cut);
  std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) dot = rest.size();
  parts.name = rest.substr(0, dot);
  parts.ext = rest.substr(dot);
  return parts;
}

PathKind KindOfPath(std::string_view dosPath) { return KindOfHostPath(HostPath(dosPath)); }

PathKind KindOfHostPath(std::string_view hostPath) {
  std::string host(hostPath);
  struct stat st;
  if (host.empty() || host.find('\0') != std::string::npos) return PathKind::kMissing;
  // "FILE/" would be no such file: the final separator only asks for a directory.
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  // stat follows links, so one with a missing target is kMissing; EACCES means that a directory on
  // the way may not be searched.
  if (stat(host.c_str(), &st) != 0) return errno == EACCES ? PathKind::kDenied : PathKind::kMissing;
  return S_ISDIR(st.st_mode) ? PathKind::kDirectory : PathKind::kOther;
}

bool DosPathOfHostDirectory(std::string_view hostPath, std::string& dosPath) {
  const std::string given(hostPath);
  char resolved[PATH_MAX], current[PATH_MAX];
  struct stat st;
  if (given.find('\0') != std::string::npos || realpath(given.c_str(), resolved) == nullptr ||
      stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode) || realpath(".", current) == nullptr) {
    return false;
  }
  std::string_view target = resolved, cwd = current;
  std::string dir;
  dosPath.clear();
  // Both paths are resolved, so comparing prefixes is enough; the "/" test keeps "/home/ab" from
  // passing as below "/home/a". A directory below the current one gets a relative path, and the
  // current one itself an empty path.
  if (cwd == "/" || target == cwd ||
      (target.substr(0, cwd.size()) == cwd && target.size() > cwd.size() &&
       target[cwd.size()] == '/')) {
    target.remove_prefix(cwd == "/" ? 1 : std::min(target.size(), cwd.size() + 1));
  } else {
    target.remove_prefix(1);
    dir = "/";
    dosPath = "\\";
  }
  while (!target.empty()) {
    const std::size_t slash = std::min(target.find('/'), target.size());
    const std::string_view name = target.substr(0, slash);
    target.remove_prefix(std::min(target.size(), slash + 1));
    const std::string* dos = nullptr;
    for (const NameEntry& e : ReadNameTable(dir)) {
      // This pointer into the table holds only until the next ReadNameTable, so the name is
      // appended before the loop goes on.
      if (e.host == name) dos = &e.dos;
    }
    // One component without a DOS name fails the whole path; dosPath then holds only the part
    // built so far.
    if (dos == nullptr || dos->empty()) return false;
    dosPath += *dos + "\\";
    dir = Join(dir, std::string(name));
  }
  return true;
}

}  // namespace pelmix::dos
