// Catalogue entries for tests, as a directory's scan leaves them.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace pelmix::testing {

// s filled with blanks, or cut, to n bytes.
inline std::string Padded(std::string_view s, std::size_t n = 32) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

enum class EntryKind { kBatch, kNote, kCalculator, kDirectory };

// A batch file's name is filled with blanks to 12 bytes, a directory's stays as it is; the
// description is filled to 32. A calculator has a note too.
inline MenuEntry Entry(EntryKind kind, std::string_view name, std::string_view description) {
  MenuEntry e;
  e.isDirectory = kind == EntryKind::kDirectory;
  e.name = e.isDirectory ? std::string(name) : Padded(name, 12);
  e.description = Padded(description);
  e.hasSection = kind == EntryKind::kNote || kind == EntryKind::kCalculator;
  e.isCalculator = kind == EntryKind::kCalculator;
  return e;
}

}  // namespace pelmix::testing
