// Writing a file crash-safe: the new content goes to a hidden temporary file beside the file it
// replaces and takes its place in one rename, so that the path never holds a part of it. The
// one place where the services write a file; every host call here first asks the fault seam.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "dos/dos.h"
#include "dos/host.h"

namespace pelmix::dos {
namespace {

// Links followed before the path counts as a loop, as the host's own lookup allows.
constexpr int kMaxLinks = 40;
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

// The directory part of a host path, with its "/"; empty for the current directory.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file that path names once the symbolic links of its last part are followed (a link's
// relative target counts from the link's directory); it need not exist. 0 or the errno.
int FollowLinks(std::string& path) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) == sizeof target) return ENAMETOOLONG;
    std::string next(target, static_cast<std::size_t>(n));
    path = next.front() == '/' ? next : DirectoryOf(path) + next;
  }
  return ELOOP;
}

// Reads exactly size bytes; false at a failure or when the file ends before.
bool ReadExactly(int fd, unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void CloseCompare(TextFile& f) {
  if (f.compareFd >= 0) ::close(f.compareFd);
  f.compareFd = -1;
}

// Whether the old file holds exactly these bytes next; it is read no further once it differs.
void Compare(TextFile& f, const unsigned char* data, std::size_t size) {
  unsigned char old[4096];
  while (f.compareFd >= 0 && size > 0) {
    const std::size_t n = std::min(size, sizeof old);
    if (!ReadExactly(f.compareFd, old, n) || std::memcmp(old, data, n) != 0) CloseCompare(f);
    data += n;
    size -= n;
  }
}

// Whether the old file has ended where the new content does.
bool OldFileEnds(const TextFile& f) {
  unsigned char byte;
  ssize_t n;
  do {
    n = ::read(f.compareFd, &byte, 1);
  } while (n < 0 && errno == EINTR);
  return n == 0;
}

// Ends the file's writing after a failure: the old file stays, the temporary file goes.
void Abandon(TextFile& f) {
  Untrack(&f);
  CloseCompare(f);
  if (f.fd >= 0) {
    ::close(f.fd);
    ::unlink(f.tempPath.c_str());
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

void SyncDirectory(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    ::close(dfd);
  }
}

void AbandonAllRewrites() {
  while (!g_writing.empty()) Abandon(*g_writing.back());
}

int BeginRewrite(TextFile& f, std::string hostPath, bool needsTemp) {
  const int linkError = FollowLinks(hostPath);
  if (linkError != 0) return linkError;
  f.fd = -1;
  f.writing = true;
  f.path = std::move(hostPath);
  f.bufferPos = f.bufferLen = 0;
  f.atEnd = false;
  f.quiet = false;
  f.error = DosError::kNone;
  f.tempPath.clear();
  f.compareFd = -1;
  f.tempError = 0;
  f.mode = NewFileMode();
  f.keepsOwner = false;

  struct stat st;
  if (stat(f.path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return EACCES;
    f.mode = st.st_mode & 07777;
    f.keepsOwner = true;
    f.uid = st.st_uid;
    f.gid = st.st_gid;
    f.compareFd = ::open(f.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A read-only file, or one this user may not write, is not replaced either.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(f.path.c_str(), W_OK) != 0)
      f.tempError = EACCES;
  }
  if (f.tempError == 0) f.tempError = InjectedFault(FaultOp::kCreate, f.path);
  if (f.tempError == 0) {
    std::string temp = DirectoryOf(f.path) + std::string(kTempPrefix) + "XXXXXX";
    f.fd = mkostemp(temp.data(), O_CLOEXEC);
    if (f.fd < 0) {
      f.tempError = errno;
    } else {
      f.tempPath = std::move(temp);
      DirectoryChanged();
    }
  }
  // Without a temporary file only equal bytes can succeed, and only with an old file.
  if (f.fd < 0 && (needsTemp || f.compareFd < 0)) {
    const int err = f.tempError;
    CloseCompare(f);
    return err;
  }
  Track(&f);
  return 0;
}

void WriteBytes(TextFile& f, const unsigned char* data, std::size_t size) {
  Compare(f, data, size);
  if (f.fd < 0) {
    if (f.compareFd < 0) AbandonAndFail(f, f.tempError, DosError::kFileAccessDenied);
    return;
  }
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

void FinishRewrite(TextFile& f) {
  WriteBytes(f, f.buffer, f.bufferLen);
  f.bufferLen = 0;
  const bool unchanged = f.compareFd >= 0 && OldFileEnds(f);
  CloseCompare(f);
  if (unchanged) {
    Abandon(f);  // nothing to write: the temporary file goes, the file stays as it is
    return;
  }
  if (f.fd < 0) AbandonAndFail(f, f.tempError, DosError::kFileAccessDenied);

  // The owner first, as a change of owner may clear the set-user and set-group bits; a user
  // who may not give the file away keeps it as their own.
  if (f.keepsOwner && fchown(f.fd, f.uid, f.gid) != 0) errno = 0;
  int err = fchmod(f.fd, f.mode) == 0 ? 0 : errno;
  if (err == 0) err = InjectedFault(FaultOp::kSync, f.path);
  if (err == 0 && fsync(f.fd) != 0) err = errno;
  if (err != 0) AbandonAndFail(f, err, DosError::kDiskWriteError);

  err = InjectedFault(FaultOp::kClose, f.path);
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err == 0) err = InjectedFault(FaultOp::kRename, f.path);
  if (err == 0 && ::rename(f.tempPath.c_str(), f.path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(f.tempPath.c_str());
    DirectoryChanged();
    Untrack(&f);
    f.atEnd = true;
    FailErrno(err, DosError::kDiskWriteError, f.path);
  }
  Untrack(&f);
  DirectoryChanged();
  SyncDirectory(f.path);
  f.tempPath.clear();
  f.atEnd = true;
}

void ForgetRewrite(TextFile& f) {
  if (std::find(g_writing.begin(), g_writing.end(), &f) != g_writing.end()) Abandon(f);
}

}  // namespace pelmix::dos
