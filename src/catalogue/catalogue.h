// The catalogue of one directory: its subdirectories and menu batch files with descriptions.
#pragma once

#include <array>
#include <cstdint>

#include "catalogue/options.h"
#include "catalogue/paths.h"
#include "text/fixed_text.h"

namespace pelmix {

// A listing holds at most this many entries; at most kMaxShownEntries of them stay after
// ordering, as many as the menu window has rows for.
inline constexpr int kMaxCatalogueEntries = 30;
inline constexpr int kMaxShownEntries = 22;

// An entry's description as the menu lists it: filled with blanks to the window's width.
using Description = Text<32>;

struct MenuEntry {
  Text<12> name;  // a batch file's name is filled with blanks to 12 bytes
  Description description;
  bool hasSection = false;
  bool isDirectory = false;
  bool isCalculator = false;
};

struct Catalogue {
  PathText directory;
  std::int16_t count = 0;
  std::array<MenuEntry, kMaxCatalogueEntries + 1> entries{};  // entries[1] .. [30]; [0] unused

  MenuEntry& Entry(int i) { return entries[static_cast<std::size_t>(i)]; }
  const MenuEntry& Entry(int i) const { return entries[static_cast<std::size_t>(i)]; }
};

// The name without the blanks that fill it (the file's name as a path component).
std::string_view FileName(const MenuEntry& entry);

void ScanDirectory(Catalogue& catalogue);
Text<50> DescribeDirectory(std::string_view path);
void FillDirectoryEntry(Catalogue& catalogue, int i);
void FillBatchEntry(Catalogue& catalogue, int i);

void SortCatalogue(Catalogue& catalogue, const LaunchOptions& options);

// The DOS path of the batch file that the menu's choice names when it is an entry (1 .. count);
// empty otherwise.
LongText ChosenBatchPath(const Catalogue& catalogue, int choice);
// Writes jw_pro.bat for the menu's choice when it is an entry; true when it now holds the chosen
// batch file (false without a choice, and when the batch file could not be read or jw_pro.bat
// not be created).
bool WriteOutputBatch(const Catalogue& catalogue, int choice, const LaunchOptions& options);
void WriteInterchangeFile();

}  // namespace pelmix
