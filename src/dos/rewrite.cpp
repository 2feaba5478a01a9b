// Writing a file crash-safe: the new content goes to a hidden temporary file beside the file it
// replaces and takes its place in one rename, so that the path never holds a part of it. The
// one place where the services write a file; every host call here first asks the fault seam.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "dos/dos.h"
#include "dos/host.h"

namespace pelmix::dos {
namespace {

constexpr std::string_view kTempPrefix = ".pelmix-";

// Files being written, whose temporary files an early end of the program removes.
std::vector<TextFile*> g_writing;

void Track(TextFile* f) {
  if (g_writing.empty()) SetCleanupHook(&AbandonAllRewrites);
  g_writing.push_back(f);
}

void Untrack(TextFile* f) {
  g_writing.erase(std::remove(g_writing.begin(), g_writing.end(), f), g_writing.end());
}

// Lets the old file go, and with it the lock.
void CloseOld(TextFile& f) {
  if (f.oldFd >= 0) ::close(f.oldFd);
  f.oldFd = -1;
}

// Reads size bytes of the old file from offset on, through the fault seam: 0, or the errno of a
// failed read (ENODATA when the file ends before).
int ReadOld(const TextFile& f, std::uint64_t offset, unsigned char* data, std::size_t size) {
  while (size > 0) {
    const int err = InjectedFault(FaultOp::kRead, f.path);
    if (err != 0) return err;
    const ssize_t n = ::pread(f.oldFd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENODATA;
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return 0;
}

// Whether the old file holds exactly these bytes after the ones found equal so far. A read that
// fails counts as a difference: the bytes are written then.
bool OldHolds(const TextFile& f, const unsigned char* data, std::size_t size) {
  unsigned char old[4096];
  std::uint64_t offset = f.sameBytes;
  while (size > 0) {
    const std::size_t n = std::min(size, sizeof old);
    if (ReadOld(f, offset, old, n) != 0 || std::memcmp(old, data, n) != 0) return false;
    data += n;
    size -= n;
    offset += n;
  }
  return true;
}

// Whether the old file ends where the bytes found equal end.
bool OldEndsThere(const TextFile& f) {
  unsigned char byte;
  return ReadOld(f, f.sameBytes, &byte, 1) == ENODATA;
}

// Ends the file's writing after a failure: the old file stays, the temporary file goes.
void Abandon(TextFile& f) {
  Untrack(&f);
  CloseOld(f);
  if (f.fd >= 0) ::close(f.fd);
  if (!f.tempPath.empty()) {
    const EndingSignalsHeld held;
    ::unlink(f.tempPath.c_str());
    ForgetTempName(f.tempSlot);
    f.tempSlot = -1;
    DirectoryChanged();
  }
  f.fd = -1;
  f.tempPath.clear();
  f.bufferPos = f.bufferLen = 0;
  f.atEnd = true;
}

[[noreturn]] void AbandonAndFail(TextFile& f, int err, DosError fallback) {
  Abandon(f);
  FailErrno(err, fallback, f.path);
}

// The permission bits that a new file gets from the process's file mode mask.
unsigned NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~static_cast<unsigned>(mask);
}

}  // namespace

int SyncDirectory(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return 0;  // a directory that cannot be opened cannot be flushed either
  int err = InjectedFault(FaultOp::kSyncDirectory, path);
  if (err == 0 && fsync(dfd) != 0) err = errno;
  ::close(dfd);
  // File systems that cannot flush a directory keep nothing back by it.
  return err == EINVAL || err == ENOTSUP ? 0 : err;
}

void AbandonAllRewrites() {
  while (!g_writing.empty()) Abandon(*g_writing.back());
}

namespace {

// Opens the existing file at f.path and locks it, again as long as the path has come to name
// another file while the lock was awaited. 0 with f.oldFd open and locked (or -1 when there is
// no such file, or it may not be read), or the errno that keeps it from being rewritten.
int OpenAndLockOld(TextFile& f, struct stat& st) {
  for (;;) {
    if (stat(f.path.c_str(), &st) != 0) return 0;
    if (!S_ISREG(st.st_mode)) return EACCES;
    // Never through a link put in its place since the links were followed.
    const int fd =
        ::open(f.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ELOOP ? EACCES : 0;
    int err = InjectedFault(FaultOp::kLock, f.path);
    if (err == 0) {
      while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
          err = errno;
          break;
        }
      }
    }
    struct stat locked;
    if (err == 0 && fstat(fd, &locked) != 0) err = errno;
    if (err != 0) {
      ::close(fd);
      return err;
    }
    struct stat now;
    if (stat(f.path.c_str(), &now) == 0 && now.st_dev == locked.st_dev &&
        now.st_ino == locked.st_ino) {
      st = now;
      f.oldFd = fd;
      return 0;
    }
    ::close(fd);  // replaced (or removed) meanwhile: the file at the path now is the one to lock
  }
}

// Writes the old file's first sameBytes bytes to the temporary file: the bytes written before
// the first difference, kept back until then.
void WriteOut(TextFile& f, const unsigned char* data, std::size_t size);
void CopySamePart(TextFile& f) {
  unsigned char chunk[4096];
  for (std::uint64_t done = 0; done < f.sameBytes;) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, f.sameBytes - done));
    const int err = ReadOld(f, done, chunk, n);
    if (err != 0) AbandonAndFail(f, err == ENODATA ? EIO : err, DosError::kDiskReadError);
    WriteOut(f, chunk, n);
    done += n;
  }
}

// Gives the new file every extended attribute of the old one (ACLs, security labels, a user's
// own), as it gets its mode and owner. One that cannot be read or set is left out: the file is
// written all the same.
void CopyAttributes(const TextFile& f) {
  if (f.oldFd < 0 || InjectedFault(FaultOp::kAttributes, f.path) != 0) return;
  std::vector<char> names(1024), value(1024);
  ssize_t size;
  while ((size = flistxattr(f.oldFd, names.data(), names.size())) < 0 && errno == ERANGE) {
    const ssize_t needed = flistxattr(f.oldFd, nullptr, 0);
    if (needed < 0) return;
    names.resize(static_cast<std::size_t>(needed) + 1);
  }
  if (size <= 0) return;
  for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    ssize_t n;
    while ((n = fgetxattr(f.oldFd, name, value.data(), value.size())) < 0 && errno == ERANGE) {
      const ssize_t needed = fgetxattr(f.oldFd, name, nullptr, 0);
      if (needed < 0) break;
      value.resize(static_cast<std::size_t>(needed) + 1);
    }
    if (n < 0 || InjectedFault(FaultOp::kAttributes, f.path) != 0) continue;
    fsetxattr(f.fd, name, value.data(), static_cast<std::size_t>(n), 0);
  }
  errno = 0;
}

// The bytes differ from the old file's from here on: they go to the temporary file.
void BeginDiffering(TextFile& f) {
  f.same = false;
  if (f.fd < 0) AbandonAndFail(f, f.tempError, DosError::kFileAccessDenied);
  CopySamePart(f);
}

void WriteOut(TextFile& f, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    int err = InjectedFault(FaultOp::kWrite, f.path);
    ssize_t n = 0;
    if (err == 0) {
      n = ::write(f.fd, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) err = errno;
      if (n == 0) err = ENOSPC;
    }
    if (err != 0) AbandonAndFail(f, err, DosError::kDiskWriteError);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

int BeginRewrite(TextFile& f, std::string hostPath, bool needsTemp) {
  std::string refused;
  const int linkError = FollowLinks(hostPath, refused);
  if (!refused.empty()) Fail(DosError::kFileAccessDenied, refused);
  if (linkError != 0) return linkError;
  f.fd = -1;
  f.writing = true;
  f.path = std::move(hostPath);
  f.bufferPos = f.bufferLen = 0;
  f.atEnd = false;
  f.quiet = false;
  f.error = DosError::kNone;
  f.tempPath.clear();
  f.tempSlot = -1;
  f.oldFd = -1;
  f.same = false;
  f.sameBytes = 0;
  f.tempError = 0;
  f.mode = NewFileMode();
  f.keepsOwner = false;

  struct stat st;
  const int lockError = OpenAndLockOld(f, st);
  if (lockError != 0) return lockError;
  if (f.oldFd >= 0) {
    f.same = true;
    f.mode = st.st_mode & 07777;
    f.keepsOwner = true;
    f.uid = st.st_uid;
    f.gid = st.st_gid;
    // A read-only file, or one this user may not write, is not replaced either.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(f.path.c_str(), W_OK) != 0)
      f.tempError = EACCES;
  }
  if (f.tempError == 0) f.tempError = InjectedFault(FaultOp::kCreate, f.path);
  if (f.tempError == 0) {
    std::string temp = DirectoryOf(f.path) + std::string(kTempPrefix) + "XXXXXX";
    const EndingSignalsHeld held;
    f.fd = mkostemp(temp.data(), O_CLOEXEC);
    if (f.fd < 0) {
      f.tempError = errno;
    } else {
      f.tempSlot = KeepTempName(temp);
      f.tempPath = std::move(temp);
      DirectoryChanged();
    }
  }
  // Without a temporary file only equal bytes can succeed, and only with an old file.
  if (f.fd < 0 && (needsTemp || f.oldFd < 0)) {
    const int err = f.tempError;
    CloseOld(f);
    return err;
  }
  Track(&f);
  return 0;
}

std::optional<std::string> PresentBytes(TextFile& f) {
  if (!f.writing || f.oldFd < 0) return std::nullopt;
  std::string bytes;
  try {
    struct stat st;
    if (fstat(f.oldFd, &st) == 0 && st.st_size > 0)
      bytes.reserve(static_cast<std::size_t>(st.st_size));
    unsigned char chunk[65536];
    for (;;) {
      int err = InjectedFault(FaultOp::kRead, f.path);
      ssize_t n = 0;
      if (err == 0) {
        n = ::pread(f.oldFd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
      }
      if (err != 0) AbandonAndFail(f, err, DosError::kDiskReadError);
      if (n == 0) break;
      bytes.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    Abandon(f);
    Fail(DosError::kNotEnoughMemory, f.path);
  }
  return bytes;
}

void WriteBytes(TextFile& f, const unsigned char* data, std::size_t size) {
  if (f.same) {
    if (OldHolds(f, data, size)) {
      f.sameBytes += size;
      return;
    }
    BeginDiffering(f);
  }
  if (f.fd < 0) AbandonAndFail(f, f.tempError, DosError::kFileAccessDenied);
  WriteOut(f, data, size);
}

void FinishRewrite(TextFile& f) {
  WriteBytes(f, f.buffer, f.bufferLen);
  f.bufferLen = 0;
  if (f.same) {
    if (OldEndsThere(f)) {
      Abandon(f);  // nothing to write: the temporary file goes, the file stays as it is
      return;
    }
    BeginDiffering(f);
  }
  if (f.fd < 0) AbandonAndFail(f, f.tempError, DosError::kFileAccessDenied);

  // The owner first, as a change of owner may clear the set-user and set-group bits; a user
  // who may not give the file away keeps it as their own.
  if (f.keepsOwner && fchown(f.fd, f.uid, f.gid) != 0) errno = 0;
  int err = fchmod(f.fd, f.mode) == 0 ? 0 : errno;
  if (err == 0) CopyAttributes(f);
  if (err == 0) err = InjectedFault(FaultOp::kSync, f.path);
  if (err == 0 && fsync(f.fd) != 0) err = errno;
  if (err != 0) AbandonAndFail(f, err, DosError::kDiskWriteError);

  err = InjectedFault(FaultOp::kClose, f.path);
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err == 0) err = InjectedFault(FaultOp::kRename, f.path);
  {
    const EndingSignalsHeld held;
    if (err == 0 && ::rename(f.tempPath.c_str(), f.path.c_str()) != 0) err = errno;
    if (err == 0) {
      // The new file is in place: from here on nothing is removed.
      ForgetTempName(f.tempSlot);
      f.tempSlot = -1;
      f.tempPath.clear();
    }
  }
  if (err != 0) AbandonAndFail(f, err, DosError::kDiskWriteError);
  Untrack(&f);
  DirectoryChanged();
  err = SyncDirectory(f.path);
  CloseOld(f);  // the lock goes only once the new file is in place
  f.atEnd = true;
  if (err != 0) FailErrno(err, DosError::kDiskWriteError, f.path);
}

void ForgetRewrite(TextFile& f) {
  if (std::find(g_writing.begin(), g_writing.end(), &f) != g_writing.end()) Abandon(f);
}

}  // namespace pelmix::dos
