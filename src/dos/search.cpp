// Directory search: find first and find next over a host directory, with attribute bytes.
#include <sys/stat.h>

#include <algorithm>

#include "dos/dos.h"
#include "dos/host.h"

namespace pelmix::dos {
namespace {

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

// Whether a host entry counts as read-only: DOS's attribute belongs to the file, not to the
// user who looks at it, so its own permission bits decide (no write bit for anyone). A tree
// owned by someone else is listed like one's own.
bool ReadOnly(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// The attribute byte of a host entry.
std::uint8_t Attributes(const NameEntry& e, const struct stat& st) {
  std::uint8_t attr;
  if (S_ISDIR(st.st_mode)) {
    attr = kAttrDirectory;
  } else if (S_ISREG(st.st_mode)) {
    attr = kAttrArchive;
  } else {
    attr = kAttrArchive | kAttrSystem;
  }
  if (e.host[0] == '.') attr |= kAttrHidden;
  if (ReadOnly(st)) attr |= kAttrReadOnly;
  return attr;
}

}  // namespace

bool FindFirst(std::string_view pattern, std::uint8_t mask, SearchRec& rec) {
  rec.found.clear();
  rec.next = 0;
  rec.name.clear();
  rec.attr = 0;
  const std::size_t cut = DirectoryLength(pattern, "\\/:");
  std::string_view namePattern = pattern.substr(cut);
  if (namePattern.empty()) return false;
  std::string hostDir = HostPath(pattern.substr(0, cut));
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

  std::vector<const NameEntry*> matching;
  for (const NameEntry& e : ReadNameTable(hostDir)) {
    if (!e.dos.empty() && Matches(fcb, e.dos)) matching.push_back(&e);
  }
  std::sort(matching.begin(), matching.end(),
            [](const NameEntry* a, const NameEntry* b) { return a->dos < b->dos; });
  for (const NameEntry* match : matching) {
    const NameEntry& e = *match;
    std::string path = Join(hostDir, e.host);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) continue;  // a dangling link: nothing to open
    std::uint8_t attr = Attributes(e, st);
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

}  // namespace pelmix::dos
