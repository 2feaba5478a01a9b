#include "dos/dos.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "dos/fault.h"
#include "text/cp932.h"
#include "text/exit.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace pelmix::dos {
namespace {

// ---- Faults ----------------------------------------------------------------------------------

FaultHook g_faultHook;

// errno for a call that the test seam makes fail, 0 to let it run.
int InjectedFault(FaultOp op, std::string_view hostPath) {
  return g_faultHook ? g_faultHook(op, hostPath) : 0;
}

// ---- Bytes and names -------------------------------------------------------------------------

std::uint8_t U8(char c) { return static_cast<std::uint8_t>(c); }

bool IsTrail(std::uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// ASCII letters in upper case; the second bytes of double-byte characters stay.
std::string Upper(std::string_view s) {
  std::string r(s);
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (SjisLeadByte(U8(r[i])) && i + 1 < r.size()) {
      ++i;
    } else if (r[i] >= 'a' && r[i] <= 'z') {
      r[i] = static_cast<char>(r[i] - 'a' + 'A');
    }
  }
  return r;
}

// A byte that may stand alone in a DOS name.
bool IsNameByte(std::uint8_t b) {
  if (b >= 'A' && b <= 'Z') return true;
  if (b >= '0' && b <= '9') return true;
  if (b >= 0x80) return true;  // katakana and the like; lead bytes are checked by the caller
  return std::strchr("!#$%&'()-@^_`{}~", b) != nullptr && b != 0;
}

// Checks one part of an upper-case name: 1..maxLen bytes, whole double-byte characters.
bool IsValidPart(std::string_view part, std::size_t maxLen) {
  if (part.empty() || part.size() > maxLen) return false;
  for (std::size_t i = 0; i < part.size(); ++i) {
    std::uint8_t b = U8(part[i]);
    if (SjisLeadByte(b)) {
      if (i + 1 >= part.size() || !IsTrail(U8(part[i + 1]))) return false;
      ++i;
    } else if (!IsNameByte(b)) {
      return false;
    }
  }
  return true;
}

// An upper-case 8.3 name: "NAME" or "NAME.EXT" (1-8 and 1-3 bytes).
bool IsShortName(std::string_view s) {
  std::size_t dot = s.find('.');
  if (dot == std::string_view::npos) return IsValidPart(s, 8);
  return IsValidPart(s.substr(0, dot), 8) && IsValidPart(s.substr(dot + 1), 3);
}

// ---- Character sets ----------------------------------------------------------------------------

// The Shift-JIS form of a host name. exact is false when some character had no Shift-JIS
// code and was replaced by "_" (such a name is never a DOS name itself, only an alias stem).
std::string ShiftJisForm(std::string_view host, bool& exact) {
  exact = true;
  if (!IsUtf8(host)) return std::string(host);  // raw bytes: maybe Shift-JIS
  if (auto whole = Utf8ToCp932(host)) return *whole;
  exact = false;
  std::string out;
  for (std::size_t i = 0; i < host.size();) {
    const std::size_t n = DecodeUtf8(host.substr(i)).length;
    if (auto one = Utf8ToCp932(host.substr(i, n))) {
      out += *one;
    } else {
      out += '_';
    }
    i += n;
  }
  return out;
}

// The host name for a DOS name: UTF-8 when the bytes are Shift-JIS that converts, else bytes.
std::string HostForm(std::string_view dos) { return Cp932ToUtf8(dos).value_or(std::string(dos)); }

// ---- Directory name tables -------------------------------------------------------------------

struct NameEntry {
  std::string host;
  std::string shiftJis;  // upper case
  std::string dos;       // empty when no name could be given
};

// Keeps whole double-byte characters and replaces what DOS names cannot hold.
std::string CleanPart(std::string_view s, std::size_t maxLen) {
  std::string r;
  for (std::size_t i = 0; i < s.size() && r.size() < maxLen; ++i) {
    std::uint8_t b = U8(s[i]);
    if (b == ' ' || b == '.') continue;
    if (SjisLeadByte(b)) {
      if (i + 1 < s.size() && IsTrail(U8(s[i + 1]))) {
        if (r.size() + 2 > maxLen) break;
        r += s.substr(i, 2);
        ++i;
      } else {
        r += '_';
      }
    } else {
      r += IsNameByte(b) ? static_cast<char>(b) : '_';
    }
  }
  return r;
}

// The stem cut to at most n bytes without splitting a double-byte character.
std::string CutStem(const std::string& stem, std::size_t n) {
  std::size_t i = 0;
  while (i < stem.size()) {
    std::size_t w = SjisLeadByte(U8(stem[i])) ? 2 : 1;
    if (i + w > n) break;
    i += w;
  }
  return stem.substr(0, i);
}

std::string MakeAlias(std::string_view upper, const std::set<std::string>& taken) {
  std::string_view s = upper;
  while (!s.empty() && s.front() == '.') s.remove_prefix(1);
  std::size_t dot = s.rfind('.');
  std::string ext = dot == std::string_view::npos ? "" : CleanPart(s.substr(dot + 1), 4);
  // An extension that does not fit joins the stem, so that "menu.bat~" (an editor's backup)
  // does not pass for a ".BAT" file.
  if (ext.size() > 3) {
    ext.clear();
    dot = std::string_view::npos;
  }
  std::string stem = CleanPart(s.substr(0, dot), 6);
  if (stem.empty()) stem.push_back('_');
  for (int n = 1; n < 1000000; ++n) {
    std::string tail(1, '~');
    tail += std::to_string(n);
    std::string candidate = CutStem(stem, 8 - tail.size());
    candidate += tail;
    if (!ext.empty()) {
      candidate += '.';
      candidate += ext;
    }
    if (!taken.count(candidate)) return candidate;
  }
  return "";
}

// Every entry of a host directory with its DOS name, in the byte order of the host names.
std::vector<NameEntry> ReadNameTable(const std::string& hostDir) {
  std::vector<NameEntry> table;
  DIR* d = opendir(hostDir.c_str());
  if (!d) return table;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    table.push_back({std::string(n), "", ""});
  }
  closedir(d);
  std::sort(table.begin(), table.end(),
            [](const NameEntry& a, const NameEntry& b) { return a.host < b.host; });
  std::set<std::string> taken;
  std::vector<bool> exact(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    bool ex = true;
    table[i].shiftJis = Upper(ShiftJisForm(table[i].host, ex));
    exact[i] = ex;
    if (ex && IsShortName(table[i].shiftJis) && !taken.count(table[i].shiftJis)) {
      table[i].dos = table[i].shiftJis;
      taken.insert(table[i].dos);
    }
  }
  for (NameEntry& e : table) {
    if (!e.dos.empty()) continue;
    e.dos = MakeAlias(e.shiftJis, taken);
    if (!e.dos.empty()) taken.insert(e.dos);
  }
  return table;
}

// ---- Path resolution ---------------------------------------------------------------------------

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The host name of component comp inside hostDir.
std::string MatchComponent(const std::string& hostDir, std::string_view comp) {
  if (comp == "." || comp == "..") return std::string(comp);
  std::string host = HostForm(comp);
  if (Exists(Join(hostDir, host))) return host;
  if (host != comp && Exists(Join(hostDir, std::string(comp)))) return std::string(comp);
  std::string up = Upper(comp);
  std::vector<NameEntry> table = ReadNameTable(hostDir.empty() ? "." : hostDir);
  for (const NameEntry& e : table)
    if (e.dos == up) return e.host;
  for (const NameEntry& e : table)
    if (e.shiftJis == up) return e.host;
  return host;
}

// Splits at "\" and "/" that are not the second byte of a double-byte character.
std::vector<std::string_view> Components(std::string_view s, bool& trailingSeparator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  trailingSeparator = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (SjisLeadByte(U8(s[i])) && i + 1 < s.size()) {
      ++i;
    } else if (IsSeparator(s[i])) {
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

std::string_view DropDrive(std::string_view s) {
  if (s.size() >= 2 && s[1] == ':' && IsAsciiLetter(s[0])) s.remove_prefix(2);
  return s;
}

// The host path of a DOS path; empty when the path cannot name a host file (a NUL byte).
std::string Resolve(std::string_view dosPath) {
  if (dosPath.find('\0') != std::string_view::npos) return "";
  std::string_view s = DropDrive(dosPath);
  std::string host = (!s.empty() && IsSeparator(s[0])) ? "/" : "";
  bool trailing = false;
  for (std::string_view comp : Components(s, trailing))
    host = Join(host, MatchComponent(host, comp));
  if (host.empty()) return ".";
  if (trailing && host.back() != '/') host += '/';
  return host;
}

// ---- Errors ---------------------------------------------------------------------------------

// Files open for writing. A run-time error first hands each of them the lines written to it,
// so that such a file ends at a whole line instead of inside its unwritten buffer.
std::vector<TextFile*> g_writing;

void Untrack(TextFile* f) {
  g_writing.erase(std::remove(g_writing.begin(), g_writing.end(), f), g_writing.end());
}

// Best effort: the program is ending with another error already.
void WritePending() {
  for (TextFile* f : g_writing) {
    std::size_t done = 0;
    while (f->fd >= 0 && done < f->bufferLen) {
      ssize_t n = ::write(f->fd, f->buffer + done, f->bufferLen - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    f->bufferLen = 0;
  }
}

[[noreturn]] void Fail(DosError code) {
  WritePending();
  RunTimeError(code);
}

[[noreturn]] void FailErrno(int err, DosError fallback) { Fail(DosErrorOf(err, fallback)); }

// ---- Text file buffers -----------------------------------------------------------------------

void ResetFile(TextFile& f, int fd, bool writing, std::string path) {
  f.fd = fd;
  f.writing = writing;
  f.path = std::move(path);
  f.bufferPos = 0;
  f.bufferLen = 0;
  f.atEnd = false;
  f.quiet = false;
  f.error = DosError::kNone;
}

// Ends the file's use after a failure, so that nothing stays open whatever follows.
void Abandon(TextFile& f) {
  Untrack(&f);
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  f.bufferPos = f.bufferLen = 0;
  f.atEnd = true;
}

void CheckOpen(const TextFile& f, bool forWriting) {
  if (f.fd < 0) Fail(DosError::kFileNotOpen);
  if (forWriting && !f.writing) Fail(DosError::kFileNotOpenForOutput);
  if (!forWriting && f.writing) Fail(DosError::kFileNotOpenForInput);
}

// Reads more data; false at the end of the data (or at a failure of a quiet file).
bool Fill(TextFile& f) {
  if (f.atEnd) return false;
  f.bufferPos = 0;
  f.bufferLen = 0;
  ssize_t n;
  int err = InjectedFault(FaultOp::kRead, f.path);
  if (err == 0) {
    do {
      n = ::read(f.fd, f.buffer, sizeof f.buffer);
    } while (n < 0 && errno == EINTR);
    if (n < 0) err = errno;
  }
  if (err != 0) {
    f.atEnd = true;
    if (f.quiet) {
      f.error = DosErrorOf(err, DosError::kDiskReadError);
      return false;
    }
    Abandon(f);
    FailErrno(err, DosError::kDiskReadError);
  }
  if (n == 0) {
    f.atEnd = true;
    return false;
  }
  f.bufferLen = static_cast<std::size_t>(n);
  // Ctrl-Z ends the file: what follows it is never seen.
  if (void* z = std::memchr(f.buffer, 0x1A, f.bufferLen)) {
    f.bufferLen = static_cast<std::size_t>(static_cast<unsigned char*>(z) - f.buffer);
    f.atEnd = true;
    return f.bufferLen > 0;
  }
  return true;
}

void WriteAll(TextFile& f, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    int err = InjectedFault(FaultOp::kWrite, f.path);
    ssize_t n = 0;
    if (err == 0) {
      n = ::write(f.fd, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) err = errno;
      if (n == 0) err = ENOSPC;
    }
    if (err != 0) {
      Abandon(f);
      FailErrno(err, DosError::kDiskWriteError);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void Flush(TextFile& f) {
  WriteAll(f, f.buffer, f.bufferLen);
  f.bufferLen = 0;
}

// Whether a host entry counts as read-only: root can write anything, so its mode bits decide.
bool ReadOnly(const std::string& path, const struct stat& st) {
  if (geteuid() == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  return access(path.c_str(), W_OK) != 0;
}

// ---- Search patterns ---------------------------------------------------------------------------

// The 11-byte form of a name or pattern: 8 bytes of name, 3 of extension, blanks behind; "*"
// fills its part with "?".
std::string Fcb(std::string_view s) {
  std::string r(11, ' ');
  std::size_t dot = s.find('.');
  std::string_view parts[2] = {s.substr(0, dot),
                               dot == std::string_view::npos ? "" : s.substr(dot + 1)};
  std::size_t offset[2] = {0, 8}, length[2] = {8, 3};
  for (int p = 0; p < 2; ++p) {
    for (std::size_t i = 0; i < parts[p].size() && i < length[p]; ++i) {
      if (parts[p][i] == '*') {
        std::fill(r.begin() + static_cast<long>(offset[p] + i),
                  r.begin() + static_cast<long>(offset[p] + length[p]), '?');
        break;
      }
      r[offset[p] + i] = parts[p][i];
    }
  }
  return r;
}

bool Matches(const std::string& fcbPattern, std::string_view name) {
  if (name == "." || name == "..") return fcbPattern == std::string(11, '?');
  std::string n = Fcb(name);
  for (std::size_t i = 0; i < 11; ++i)
    if (fcbPattern[i] != '?' && fcbPattern[i] != n[i]) return false;
  return true;
}

}  // namespace

// ---- Faults -----------------------------------------------------------------------------------

void SetFaultInjection(FaultHook hook) { g_faultHook = std::move(hook); }

FaultHook FailCall(FaultOp op, int error, int nth, std::string pathPart, bool sticky) {
  auto calls = std::make_shared<int>(0);
  return [=](FaultOp o, std::string_view path) {
    if (o != op) return 0;
    if (!pathPart.empty() && path.find(pathPart) == std::string_view::npos) return 0;
    int n = ++*calls;
    return (n == nth || (sticky && n > nth)) ? error : 0;
  };
}

// ---- Errors ---------------------------------------------------------------------------------

DosError DosErrorOf(int err, DosError fallback) {
  switch (err) {
    case ENOENT:
      return DosError::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DosError::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosError::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case ETXTBSY:
    case EBUSY:
      return DosError::kFileAccessDenied;
    case EBADF:
      return DosError::kInvalidFileHandle;
    case ENOMEM:
      return DosError::kNotEnoughMemory;
    case EXDEV:
      return DosError::kCannotRenameAcrossDrives;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosError::kDiskWriteError;
    case EROFS:
      return DosError::kDiskWriteProtected;
    case ENXIO:
    case ENODEV:
      return DosError::kDriveNotReady;
    default:
      return fallback;
  }
}

// ---- Directory search --------------------------------------------------------------------------

bool FindFirst(std::string_view pattern, std::uint8_t mask, SearchRec& rec) {
  rec.found.clear();
  rec.next = 0;
  rec.name.clear();
  rec.attr = 0;
  // The directory part ends at the last separator or drive colon.
  std::size_t cut = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (SjisLeadByte(U8(pattern[i])) && i + 1 < pattern.size()) {
      ++i;
    } else if (IsSeparator(pattern[i]) || pattern[i] == ':') {
      cut = i + 1;
    }
  }
  std::string_view namePattern = pattern.substr(cut);
  if (namePattern.empty()) return false;
  std::string hostDir = Resolve(pattern.substr(0, cut));
  if (hostDir.empty()) return false;
  struct stat dirSt, parentSt;
  if (stat(hostDir.c_str(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode)) return false;
  std::string fcb = Fcb(Upper(namePattern));
  const std::uint8_t excluded = ~mask & (kAttrHidden | kAttrSystem | kAttrDirectory);

  bool isRoot = stat(Join(hostDir, "..").c_str(), &parentSt) == 0 &&
                parentSt.st_dev == dirSt.st_dev && parentSt.st_ino == dirSt.st_ino;
  if (!isRoot && (excluded & kAttrDirectory) == 0) {
    for (const char* dots : {".", ".."})
      if (Matches(fcb, dots)) rec.found.emplace_back(dots, kAttrDirectory);
  }

  std::vector<NameEntry> table = ReadNameTable(hostDir);
  std::sort(table.begin(), table.end(),
            [](const NameEntry& a, const NameEntry& b) { return a.dos < b.dos; });
  for (const NameEntry& e : table) {
    if (e.dos.empty() || !Matches(fcb, e.dos)) continue;
    std::string path = Join(hostDir, e.host);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) continue;  // a dangling link: nothing to open
    std::uint8_t attr;
    if (S_ISDIR(st.st_mode)) {
      attr = kAttrDirectory;
    } else if (S_ISREG(st.st_mode)) {
      attr = kAttrArchive;
    } else {
      attr = kAttrArchive | kAttrSystem;
    }
    if (e.host[0] == '.') attr |= kAttrHidden;
    if (ReadOnly(path, st)) attr |= kAttrReadOnly;
    if (attr & excluded) continue;
    rec.found.emplace_back(e.dos, attr);
  }
  return FindNext(rec);
}

bool FindNext(SearchRec& rec) {
  if (rec.next >= rec.found.size()) return false;
  rec.name = rec.found[rec.next].first;
  rec.attr = rec.found[rec.next].second;
  ++rec.next;
  return true;
}

// ---- Text files ---------------------------------------------------------------------------------

TextFile::~TextFile() { Untrack(this); }

bool OpenRead(TextFile& f, std::string_view dosPath) {
  if (f.fd >= 0) Close(f);
  std::string path = Resolve(dosPath);
  if (path.empty() || path.back() == '/') return false;
  if (InjectedFault(FaultOp::kOpen, path) != 0) return false;
  // Non-blocking, so that a pipe without a writer does not hang the open.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  ResetFile(f, fd, false, std::move(path));
  return true;
}

bool Create(TextFile& f, std::string_view dosPath) {
  if (f.fd >= 0) Close(f);
  std::string path = Resolve(dosPath);
  if (path.empty() || path.back() == '/') return false;
  if (InjectedFault(FaultOp::kCreate, path) != 0) return false;
  int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  ResetFile(f, fd, true, std::move(path));
  g_writing.push_back(&f);
  return true;
}

LongText ReadLine(TextFile& f) {
  CheckOpen(f, false);
  // One byte more than a text holds, so that a CR ending a 255-byte line is recognised.
  char kept[256];
  std::size_t keptLen = 0;
  std::size_t rawLen = 0;
  bool lastWasCr = false;
  while (f.bufferPos < f.bufferLen || Fill(f)) {
    char c = static_cast<char>(f.buffer[f.bufferPos++]);
    if (c == '\n') break;
    if (keptLen < sizeof kept) kept[keptLen++] = c;
    ++rawLen;
    lastWasCr = c == '\r';
  }
  if (lastWasCr && rawLen == keptLen) --keptLen;
  return LongText(std::string_view(kept, keptLen));
}

bool Eof(TextFile& f) {
  CheckOpen(f, false);
  return f.bufferPos >= f.bufferLen && !Fill(f);
}

void Write(TextFile& f, std::string_view bytes) {
  CheckOpen(f, true);
  while (!bytes.empty()) {
    std::size_t n = std::min(bytes.size(), sizeof f.buffer - f.bufferLen);
    std::memcpy(f.buffer + f.bufferLen, bytes.data(), n);
    f.bufferLen += n;
    bytes.remove_prefix(n);
    if (f.bufferLen == sizeof f.buffer) Flush(f);
  }
}

void WriteLine(TextFile& f, std::string_view line) {
  Write(f, line);
  Write(f, "\r\n");
}

void Close(TextFile& f) {
  if (f.fd < 0) Fail(DosError::kFileNotOpen);
  if (f.writing) {
    Flush(f);
    int err = InjectedFault(FaultOp::kSync, f.path);
    if (err == 0 && fsync(f.fd) != 0) err = errno;
    if (err != 0) {
      Abandon(f);
      FailErrno(err, DosError::kDiskWriteError);
    }
  }
  Untrack(&f);
  int err = InjectedFault(FaultOp::kClose, f.path);
  if (err != 0) {
    ::close(f.fd);
  } else if (::close(f.fd) != 0 && errno != EINTR) {
    err = errno;  // after EINTR the descriptor is gone all the same
  }
  f.fd = -1;
  f.bufferPos = f.bufferLen = 0;
  f.atEnd = true;
  if (err != 0) {
    if (f.quiet && !f.writing) {
      f.error = DosErrorOf(err, DosError::kDiskReadError);
      return;
    }
    FailErrno(err, f.writing ? DosError::kDiskWriteError : DosError::kDiskReadError);
  }
}

// ---- Rename and erase -------------------------------------------------------------------------

void Rename(std::string_view fromDos, std::string_view toDos) {
  std::string from = Resolve(fromDos);
  std::string to = Resolve(toDos);
  if (from.empty() || to.empty()) Fail(DosError::kPathNotFound);
  int err = InjectedFault(FaultOp::kRename, from);
  if (err == 0 && renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    err = errno;
    if (err == EINVAL || err == ENOSYS) {
      // A file system without the no-replace rename: a hard link never replaces either.
      err = 0;
      if (link(from.c_str(), to.c_str()) != 0) {
        err = errno;
      } else if (unlink(from.c_str()) != 0) {
        err = errno;
        unlink(to.c_str());
      }
    }
  }
  if (err != 0) FailErrno(err, DosError::kFileAccessDenied);
  // The new name is made durable too: open the directory that holds it and flush it.
  std::size_t slash = to.rfind('/');
  std::string dir = slash == std::string::npos ? "." : to.substr(0, slash + 1);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    ::close(dfd);
  }
}

void Erase(std::string_view dosPath) {
  std::string path = Resolve(dosPath);
  if (path.empty()) Fail(DosError::kPathNotFound);
  int err = InjectedFault(FaultOp::kErase, path);
  if (err == 0) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      err = EACCES;  // DOS erases files only
    } else if (unlink(path.c_str()) != 0) {
      err = errno;
    }
  }
  if (err != 0) FailErrno(err, DosError::kFileAccessDenied);
}

// ---- Paths ------------------------------------------------------------------------------------

PathParts SplitPath(std::string_view dosPath) {
  dosPath = dosPath.substr(0, 255);
  std::size_t cut = 0;
  for (std::size_t i = 0; i < dosPath.size(); ++i) {
    if (SjisLeadByte(U8(dosPath[i])) && i + 1 < dosPath.size()) {
      ++i;
    } else if (dosPath[i] == '\\' || dosPath[i] == ':') {
      cut = i + 1;
    }
  }
  PathParts parts;
  parts.dir = dosPath.substr(0, cut);
  std::string_view rest = dosPath.substr(cut);
  std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) dot = rest.size();
  parts.name = rest.substr(0, dot);
  parts.ext = rest.substr(dot);
  return parts;
}

std::string HostPath(std::string_view dosPath) { return Resolve(dosPath); }

bool SameFile(std::string_view dosPathA, std::string_view dosPathB) {
  std::string a = Resolve(dosPathA), b = Resolve(dosPathB);
  struct stat sa, sb;
  if (a.empty() || b.empty() || stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0)
    return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace pelmix::dos
