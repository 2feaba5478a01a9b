// Following the symbolic links of a path that is to be written, as far as another user cannot
// point the write elsewhere.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dos/host.h"

namespace pelmix::dos {
namespace {

// Links followed before the path counts as a loop, as the host's own lookup allows.
constexpr int kMaxLinks = 40;

// Whether the link may be followed as the kernel's protected-symlinks rule allows: not in a
// sticky directory that everyone may write (/tmp, say) unless the link belongs to this user or
// to the directory's owner, so that no other user can point a file written here elsewhere.
bool MayFollow(const std::string& link, const struct stat& linkStat) {
  const std::string dir = DirectoryOf(link);
  struct stat d;
  if (stat(dir.empty() ? "." : dir.c_str(), &d) != 0) return false;
  if ((d.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return linkStat.st_uid == geteuid() || linkStat.st_uid == d.st_uid;
}

}  // namespace

int FollowLinks(std::string& path, std::string& refused) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    if (!MayFollow(path, st)) {
      refused = path;
      return EACCES;
    }
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) == sizeof target) return ENAMETOOLONG;
    std::string next(target, static_cast<std::size_t>(n));
    path = next.front() == '/' ? next : DirectoryOf(path) + next;
  }
  return ELOOP;
}

}  // namespace pelmix::dos
