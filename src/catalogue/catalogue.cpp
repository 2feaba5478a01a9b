#include "catalogue/catalogue.h"

#include "catalogue/batch_lines.h"
#include "dos/dos.h"
#include "text/sjis.h"

namespace pelmix {
namespace {

constexpr std::string_view kBlanks62 =
    "                                                              ";
static_assert(kBlanks62.size() == 62);

// text followed by blanks, cut to the 32 bytes of a description.
Description Padded(std::string_view text) { return Description(LongText(text) + kBlanks62); }

}  // namespace

std::string_view FileName(const MenuEntry& entry) {
  std::string_view n = entry.name.view();
  while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
  return n;
}

Text<50> DescribeDirectory(std::string_view path) {
  LongText line;
  dos::TextFile f;
  if (dos::OpenRead(f, path + Text<10>("pelmix.txt"))) {
    line = dos::ReadLine(f);
    dos::Close(f);
    line = TrimRight(DropPrefixTrimLeft(Text<5>("     ") + line));
  }
  if (!line.empty()) return Text<50>(line);
  return Text<50>(path);
}

void FillDirectoryEntry(Catalogue& catalogue, int i) {
  MenuEntry& e = catalogue.Entry(i);
  // The path is cut to 79 bytes like every other path.
  e.description = Padded(DescribeDirectory(PathText(catalogue.directory + e.name + "\\")));
  e.hasSection = false;
  e.isCalculator = false;
  e.isDirectory = true;
}

void FillBatchEntry(Catalogue& catalogue, int i) {
  MenuEntry& e = catalogue.Entry(i);
  dos::TextFile f;
  if (!dos::OpenRead(f, catalogue.directory + FileName(e))) {
    // It stays listed under its name, with nothing of an entry that held this place before.
    e.description = Padded("");
    e.hasSection = false;
    e.isCalculator = false;
    e.isDirectory = false;
    return;
  }
  // A failing read ends the reading as the end of the file would; nothing is reported.
  f.quiet = true;
  LongText line = dos::ReadLine(f);
  e.description = Padded(DropPrefixTrimLeft(TrimRight(line)));
  e.hasSection = false;
  e.isCalculator = false;
  e.isDirectory = false;
  bool marker = false;
  bool stop = false;
  while (!dos::Eof(f) && !stop) {
    line = dos::ReadLine(f);
    if (HoldsMenuMarker(line)) marker = true;
    if (MentionsHeader(line)) {
      e.hasSection = true;
      e.isCalculator = MentionsCalculatorHeader(line);
      stop = true;
    }
  }
  if (!marker) catalogue.count -= 1;
  dos::Close(f);
}

void ScanDirectory(Catalogue& catalogue) {
  // Every entry is opened through its DOS name: the directory's names are read once for all.
  dos::Listing listing;
  catalogue.count = 0;
  dos::SearchRec rec;
  bool found = dos::FindFirst(catalogue.directory + "*.*", dos::kAttrAll, rec);
  while (catalogue.count < kMaxCatalogueEntries && found) {
    if (rec.attr == dos::kAttrDirectory) {
      catalogue.count += 1;
      catalogue.Entry(catalogue.count).name = rec.name;
      if (rec.name == "." || rec.name == "..") {
        catalogue.count -= 1;
      } else {
        FillDirectoryEntry(catalogue, catalogue.count);
      }
    }
    found = dos::FindNext(rec);
  }

  found = dos::FindFirst(catalogue.directory + "*.bat", dos::kAttrAll, rec);
  while (catalogue.count < kMaxCatalogueEntries && found) {
    if (rec.attr == dos::kAttrArchive) {
      catalogue.count += 1;
      catalogue.Entry(catalogue.count).name = rec.name + "            ";
      FillBatchEntry(catalogue, catalogue.count);
    }
    found = dos::FindNext(rec);
  }
}

}  // namespace pelmix
