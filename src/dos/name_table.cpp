// A host directory's name table, read anew for each lookup.
#include <dirent.h>

#include "dos/host.h"

namespace pelmix::dos {

std::vector<NameEntry> ReadNameTable(const std::string& hostDir) {
  std::vector<std::string> names;
  DIR* d = opendir(hostDir.c_str());
  if (!d) return {};
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    names.emplace_back(n);
  }
  closedir(d);
  return NameTable(std::move(names));
}

}  // namespace pelmix::dos
