// A host directory's name table: read anew for each lookup, except during a listing, which
// reads each directory once.
#include <dirent.h>

#include <map>

#include "dos/dos.h"
#include "dos/host.h"

namespace pelmix::dos {
namespace {

int g_listings = 0;  // listings alive
// The tables read during the listings alive, by host directory; outside a listing only the
// last table read, under its directory.
std::map<std::string, std::vector<NameEntry>> g_tables;

std::vector<NameEntry> ReadFromHost(const std::string& hostDir) {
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

// One key for the spellings of a directory that the services make: with or without its last
// "/", and "" for the current directory.
std::string Key(const std::string& hostDir) {
  std::string key = hostDir;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key.empty() ? "." : key;
}

}  // namespace

Listing::Listing() { ++g_listings; }

Listing::~Listing() {
  if (--g_listings == 0) g_tables.clear();
}

const std::vector<NameEntry>& ReadNameTable(const std::string& hostDir) {
  const std::string key = Key(hostDir);
  if (g_listings > 0) {
    auto kept = g_tables.find(key);
    if (kept != g_tables.end()) return kept->second;
  } else {
    g_tables.clear();
  }
  return g_tables[key] = ReadFromHost(key);
}

void DirectoryChanged() { g_tables.clear(); }

}  // namespace pelmix::dos
