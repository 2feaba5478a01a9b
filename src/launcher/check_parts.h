// What the files of the tree check share among themselves; callers use launcher/check.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "launcher/check.h"
#include "text/fixed_text.h"

namespace pelmix::check_internal {

// A Shift-JIS text as the message shows it: as the screen would, with "?" for each character
// that is none (a cut one included).
std::string Shown(std::string_view sjis);
std::string Quoted(std::string_view sjis);

// What the catalogue's reading of a batch file found: the marker before or at the header,
// the header's line, and markers where they do not count.
struct Markers {
  bool listed = false;
  bool onFirstLine = false;
  std::size_t header = 0;       // 1-based line of the header, 0 none
  std::size_t afterHeader = 0;  // first line after the header with the marker, 0 none
};

Markers FindMarkers(const std::vector<LongText>& lines);

// Where the findings go, in the order found, each under its DOS path as the message shows it.
class Findings {
 public:
  explicit Findings(std::vector<Finding>& list) : list_(list) {}

  void Add(FindingLevel level, std::string_view dosPath, const std::string& what) {
    list_.push_back({level, dosPath.empty() ? ".\\" : Shown(dosPath), what});
  }

 private:
  std::vector<Finding>& list_;
};

// check_sections.cpp: what in the note of a batch file with a header and, for a calculator, in
// its sheet hides, breaks or shows wrong; lines are the file's as the menu reads them.
void Sections(Findings& findings, const std::string& path, const MenuEntry& entry,
              const std::vector<LongText>& lines);

}  // namespace pelmix::check_internal
