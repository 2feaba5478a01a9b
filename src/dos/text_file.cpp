// DOS text files over host descriptors, and the file operations that go with them: rename and
// erase. Writing is rewrite.cpp's. Every host call here first asks the fault seam.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "dos/dos.h"
#include "dos/host.h"

namespace pelmix::dos {
namespace {

void ResetFile(TextFile& f, int fd, std::string path) {
  f.fd = fd;
  f.writing = false;
  f.path = std::move(path);
  f.bufferPos = 0;
  f.bufferLen = 0;
  f.atEnd = false;
  f.quiet = false;
  f.error = DosError::kNone;
}

// Ends a read file's use after a failure, so that nothing stays open whatever follows.
void Abandon(TextFile& f) {
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  f.bufferPos = f.bufferLen = 0;
  f.atEnd = true;
}

// Open for reading, or being written (perhaps only compared with the old file).
bool IsOpen(const TextFile& f) { return f.fd >= 0 || (f.writing && f.oldFd >= 0); }

void CheckOpen(const TextFile& f, bool forWriting) {
  if (!IsOpen(f)) Fail(DosError::kFileNotOpen, f.path);
  if (forWriting && !f.writing) Fail(DosError::kFileNotOpenForOutput, f.path);
  if (!forWriting && f.writing) Fail(DosError::kFileNotOpenForInput, f.path);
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
    FailErrno(err, DosError::kDiskReadError, f.path);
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

// Opens a regular file, non-blocking so that a pipe without a writer does not hang the open.
int OpenRegular(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

void Fail(DosError code, std::string_view file) { RunTimeError(code, file); }

void FailErrno(int err, DosError fallback, std::string_view file) {
  Fail(DosErrorOf(err, fallback), file);
}

TextFile::~TextFile() { ForgetRewrite(*this); }

bool OpenRead(TextFile& f, std::string_view dosPath) {
  if (IsOpen(f)) Close(f);
  std::string path = HostPath(dosPath);
  if (path.empty() || path.back() == '/') return false;
  if (InjectedFault(FaultOp::kOpen, path) != 0) return false;
  int fd = OpenRegular(path, O_RDONLY);
  if (fd < 0) return false;
  ResetFile(f, fd, std::move(path));
  return true;
}

bool Create(TextFile& f, std::string_view dosPath) {
  if (IsOpen(f)) Close(f);
  std::string path = HostPath(dosPath);
  if (path.empty() || path.back() == '/') return false;
  return BeginRewrite(f, std::move(path), true) == 0;
}

void Rewrite(TextFile& f, std::string_view dosPath) {
  if (IsOpen(f)) Close(f);
  std::string path = HostPath(dosPath);
  if (path.empty() || path.back() == '/') Fail(DosError::kPathNotFound, dosPath);
  const int err = BeginRewrite(f, path, false);
  if (err != 0) FailErrno(err, DosError::kFileAccessDenied, path);
}

LongText ReadLine(TextFile& f) {
  CheckOpen(f, false);
  // One byte more than a text holds, so that a CR ending a 255-byte line is recognised.
  char kept[LongText::kCapacity + 1];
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
    if (f.bufferLen == sizeof f.buffer) {
      WriteBytes(f, f.buffer, f.bufferLen);
      f.bufferLen = 0;
    }
  }
}

void WriteLine(TextFile& f, std::string_view line) {
  Write(f, line);
  Write(f, "\r\n");
}

void Close(TextFile& f) {
  if (!IsOpen(f)) Fail(DosError::kFileNotOpen, f.path);
  if (f.writing) {
    FinishRewrite(f);
    return;
  }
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
    if (f.quiet) {
      f.error = DosErrorOf(err, DosError::kDiskReadError);
      return;
    }
    FailErrno(err, DosError::kDiskReadError, f.path);
  }
}

void Rename(std::string_view fromDos, std::string_view toDos) {
  std::string from = HostPath(fromDos);
  std::string to = HostPath(toDos);
  if (from.empty() || to.empty()) Fail(DosError::kPathNotFound, fromDos);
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
  DirectoryChanged();
  if (err != 0) FailErrno(err, DosError::kFileAccessDenied, from);
  err = SyncDirectory(to);
  if (err != 0) FailErrno(err, DosError::kDiskWriteError, to);
}

void Erase(std::string_view dosPath) {
  std::string path = HostPath(dosPath);
  if (path.empty()) Fail(DosError::kPathNotFound, dosPath);
  int err = InjectedFault(FaultOp::kErase, path);
  if (err == 0) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      err = EACCES;  // DOS erases files only
    } else if (unlink(path.c_str()) != 0) {
      err = errno;
    }
  }
  DirectoryChanged();
  if (err != 0) FailErrno(err, DosError::kFileAccessDenied, path);
}

}  // namespace pelmix::dos
