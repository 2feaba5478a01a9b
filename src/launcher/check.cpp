/*
 * Walks the directories the menu would show and collects what would look wrong in them, as
 * findings with a level. CheckTree parses the arguments and hands the start directory to
 * Checker::Directory, which scans and sorts it, compares the outcome with what a plain search
 * finds, looks into its texts and then calls itself for the subdirectories shown. The methods
 * append to one CheckResult held by reference, so findings keep the order of the walk until
 * FormatCheck groups them by level. File text stays Shift-JIS bytes until a message is built.
 */
#include "launcher/check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "catalogue/catalogue.h"
#include "console/glyphs.h"
#include "dos/dos.h"
#include "dos/names.h"
#include "launcher/check_parts.h"
#include "launcher/command_line.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace pelmix {

using check_internal::Findings;
using check_internal::FindMarkers;
using check_internal::Markers;
using check_internal::Quoted;
using check_internal::Sections;
using check_internal::Shown;

namespace {

constexpr std::size_t kTitleBytes = 30;
constexpr std::size_t kDescriptionBytes = Description::kCapacity;

// Whether the first n bytes of text end inside a double-byte character.
bool CutsCharacter(std::string_view text, std::size_t n) {
  // The walk has to begin at the first byte, because a trail byte can have the same value as a
  // lead byte. With "A" and one double-byte character, n = 2 gives 1 + 2 > 2, a cut; n = 3 ends
  // exactly after the character, no cut.
  for (std::size_t i = 0; i < n && i < text.size();) {
    const std::size_t size = SjisLeadByte(static_cast<std::uint8_t>(text[i])) ? 2 : 1;
    if (i + size > n) return true;
    i += size;
  }
  return false;
}

// The lines of a file as the menu reads them (each cut to 255 bytes, Ctrl-Z ends the file).
std::optional<std::vector<LongText>> ReadLines(std::string_view dosPath) {
  // No value means that the file could not be opened; an empty file gives a list, so callers can
  // tell the two apart.
  dos::TextFile f;
  if (!dos::OpenRead(f, dosPath)) return std::nullopt;
  f.quiet = true;
  std::vector<LongText> lines;
  while (!dos::Eof(f)) lines.push_back(dos::ReadLine(f));
  dos::Close(f);
  return lines;
}

std::string ReadBytes(std::string_view dosPath) {
  // Binary mode keeps the CR bytes, which Encoding needs to tell CR LF from a bare LF. A file that
  // cannot be opened gives an empty string, but Encoding is called only after ReadLines has opened
  // the same path.
  std::ifstream in(dos::HostPath(dosPath), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.substr(0, bytes.find('\x1A'));  // Ctrl-Z ends a DOS text file
}

// Walks the tree, its counts and findings going into result.
class Checker : Findings {
 public:
  // Both arguments are kept by reference and must outlive the checker. The base class appends to
  // the same list that result_ holds.
  Checker(const LaunchOptions& options, CheckResult& result)
      : Findings(result.findings), options_(options), result_(result) {}

  // Checks one directory, then those below it, depth first. Names are appended to directory as
  // they are, so it must be empty (the current directory) or end in a backslash, as the paths
  // built for subdirectories here do.
  void Directory(const PathText& directory) {
    // A symbolic link back up the tree would show the same directory again and again, down to
    // the path's limit: it is checked once.
    std::error_code ec;
    const std::string host = dos::HostPath(directory);
    // canonical resolves the links, so two ways to one directory give one string. With ec it
    // reports a failure instead of throwing; the directory is then checked without being
    // remembered.
    const std::filesystem::path real = std::filesystem::canonical(host.empty() ? "." : host, ec);
    if (!ec) {
      // emplace leaves an existing entry alone, so on a repeat seen->second is still the DOS path
      // met first, which the note names. The return comes before the count, so a directory reached
      // twice counts once.
      const auto [seen, fresh] = visited_.emplace(real.string(), directory.str());
      if (!fresh) {
        Add(FindingLevel::kNote, directory,
            "the same directory as " + Shown(seen->second.empty() ? ".\\" : seen->second) +
                " (through a link): checked there");
        return;
      }
    }
    ++result_.directories;
    Catalogue catalogue;
    catalogue.directory = directory;
    ScanDirectory(catalogue);
    // The copy must be taken before sorting: SortCatalogue can leave fewer entries, and the
    // difference between the two is what the menu drops.
    const Catalogue listed = catalogue;
    SortCatalogue(catalogue, options_);
    DescriptionFile(directory);

    std::set<std::string> listedNames, shownNames;
    // Catalogue entries are numbered from 1 to count, both ends included.
    for (int i = 1; i <= listed.count; ++i)
      listedNames.insert(std::string(FileName(listed.Entry(i))));
    for (int i = 1; i <= catalogue.count; ++i)
      shownNames.insert(std::string(FileName(catalogue.Entry(i))));

    if (listed.count == 0) {
      Add(FindingLevel::kWarning, directory,
          "nothing to list: the menu shows an empty frame; add a subdirectory or a batch file "
          "with a \"rem #jw\" line");
    }
    if (listed.count > catalogue.count) {
      std::string cut;
      // The dropped entries are found by name, not by position, since sorting moves entries about.
      for (int i = 1; i <= listed.count; ++i) {
        const std::string name(FileName(listed.Entry(i)));
        if (!shownNames.count(name)) cut += (cut.empty() ? "" : ", ") + Shown(name);
      }
      Add(FindingLevel::kError, directory,
          std::to_string(listed.count) + " entries, of which the menu shows " +
              std::to_string(kMaxShownEntries) + ": " + cut +
              " are not shown; move some into a subdirectory");
    }
    // This gets the list from before the sort, so an entry dropped there, and reported just above,
    // is not reported a second time.
    NotListed(directory, listed, listedNames);

    // Subdirectories are gathered first and entered after the loop, which keeps the findings of
    // one directory together. They come from the sorted catalogue, so a directory that the menu
    // drops is not entered.
    std::vector<PathText> below;
    for (int i = 1; i <= catalogue.count; ++i) {
      const MenuEntry& e = catalogue.Entry(i);
      const std::string name(FileName(e));
      Alias(directory, name);
      if (e.isDirectory) {
        const std::string path = directory.str() + name + "\\";
        // The length is tested on the std::string, before a PathText of limited capacity is made
        // from it. A path of exactly the capacity still passes; a longer one is reported and not
        // entered, as its cut form would name something else.
        if (path.size() > PathText::kCapacity) {
          Add(FindingLevel::kError, path,
              "the path is " + std::to_string(path.size()) + " bytes: the menu cuts it to " +
                  std::to_string(PathText::kCapacity) + " and cannot list it; shorten the names");
        } else {
          below.emplace_back(path);
        }
      } else {
        BatchFile(directory, e);
      }
    }
    for (const PathText& path : below) Directory(path);
  }

 private:
  // Entries that the search finds but the catalogue does not list, and why.
  void NotListed(const PathText& directory, const Catalogue& listed,
                 const std::set<std::string>& listedNames) {
    // Searches again with all attributes, so that hidden, read-only and system entries turn up,
    // and gives the first reason that applies to each directory or batch file missing from
    // listedNames.
    dos::SearchRec rec;
    bool found = dos::FindFirst(directory + "*.*", dos::kAttrAll, rec);
    int subdirectories = 0;
    for (; found; found = dos::FindNext(rec)) {
      const std::string name(rec.name.view());
      if (name == "." || name == "..") continue;
      const std::string path = directory.str() + name;
      const bool isDirectory = (rec.attr & dos::kAttrDirectory) != 0;
      // Equality, not a bit test: a hidden or read-only subdirectory does not count. The count
      // stands before the test for listed names, so that listed subdirectories are included.
      if (isDirectory && rec.attr == dos::kAttrDirectory) ++subdirectories;
      if (listedNames.count(name)) continue;
      const bool isBatch = !isDirectory && dos::SplitPath(name).ext == ".BAT";
      if (!isDirectory && !isBatch) continue;
      // Decided before the contents are looked at, so that something that is no regular file is
      // never opened by ReadLines.
      if (rec.attr & dos::kAttrSystem) {
        Add(FindingLevel::kNote, path, "not listed: no regular file");
        continue;
      }
      const bool hidden = (rec.attr & dos::kAttrHidden) != 0;
      const bool readOnly = (rec.attr & dos::kAttrReadOnly) != 0;
      // Stays without a value for a directory and for a batch file that cannot be read, which is
      // different from markers that were looked for and not found.
      std::optional<Markers> markers;
      if (isBatch) {
        if (const auto lines = ReadLines(path)) markers = FindMarkers(*lines);
      }
      // A hidden directory (".git", say) is meant to be; a batch file that would be an entry
      // but for its attributes is a mistake.
      const bool wouldList = isDirectory || (markers && markers->listed);
      // For example, a read-only directory is an error, as is a hidden batch file with a marker
      // that counts; a read-only batch file without one is only a note.
      const FindingLevel level =
          wouldList && !(isDirectory && hidden) ? FindingLevel::kError : FindingLevel::kNote;
      // An entry that is both hidden and read-only gets one finding, for being hidden.
      if (hidden) {
        Add(level, isDirectory ? path + "\\" : path,
            "not listed: its name begins with \".\", which hides it; rename it to list it");
      } else if (readOnly) {
        Add(level, isDirectory ? path + "\\" : path,
            "not listed: no write permission bit (read-only on DOS); give it one (chmod u+w) "
            "to list it");
      } else if (wouldList) {
        // With neither attribute in the way, the capacity is the reason left for an entry that
        // would otherwise be listed.
        Add(FindingLevel::kError, isDirectory ? path + "\\" : path,
            "not listed: the directory holds more than " + std::to_string(kMaxCatalogueEntries) +
                " entries" +
                (subdirectories >= kMaxCatalogueEntries ? " of subdirectories alone" : "") +
                ", the most the menu reads; move some into a subdirectory");
      } else if (markers) {
        Unmarked(path, *markers, listed.count >= kMaxCatalogueEntries);
      }
    }
  }

  // A batch file without its "#jw" line where it counts.
  void Unmarked(const std::string& path, const Markers& m, bool full) {
    if (full) return;  // the capacity, said above, may be the reason too
    if (m.onFirstLine) {
      Add(FindingLevel::kError, path,
          "not listed: its \"#jw\" is on line 1, which is the description; put \"rem #jw\" on a "
          "line of its own after it");
    } else if (m.afterHeader != 0) {
      Add(FindingLevel::kError, path,
          "not listed: its \"#jw\" (line " + std::to_string(m.afterHeader) +
              ") stands after its header (line " + std::to_string(m.header) +
              "), where it does not count; move it above the header");
    } else if (m.header != 0) {
      Add(FindingLevel::kError, path,
          "not listed: no \"#jw\" line before its header (line " + std::to_string(m.header) +
              "); add \"rem #jw\" as line 2");
    } else {
      Add(FindingLevel::kNote, path,
          "not listed: no \"#jw\" line, as a helper batch has none; add \"rem #jw\" as line 2 "
          "to list it");
    }
  }

  // Notes an entry whose host name is not simply its DOS name in another case. A host file
  // "menu.bat" shown as "MENU.BAT" returns without a finding.
  void Alias(const PathText& directory, const std::string& name) {
    const std::string host = dos::HostPath(directory.str() + name);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is taken.
    const std::string hostName = host.substr(host.rfind('/') + 1);
    bool exact = true;
    // Equal names are not enough: one that matches only through an inexact conversion is noted
    // too.
    if (dos::Upper(dos::ShiftJisForm(hostName, exact)) == name && exact) return;
    Add(FindingLevel::kNote, directory.str() + name,
        "shown under the alias " + Shown(name) + " of \"" + PrintableUtf8(hostName) +
            "\"; an 8.3 name shows as it is written");
  }

  // The encoding and the line ends of a file the menu reads.
  void Encoding(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    const bool high = std::any_of(bytes.begin(), bytes.end(),
                                  [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
    // Plain ASCII is valid UTF-8 as well, so without the test for a high byte an ordinary English
    // file would be reported. After this finding the rest is skipped, since a Shift-JIS check of
    // UTF-8 text would only repeat the same fault.
    if (high && IsUtf8(bytes)) {
      Add(FindingLevel::kWarning, path,
          "written in UTF-8, not converted: the menu shows it garbled; convert it with "
          "pelmix-convert");
      return;
    }
    std::size_t lineNumber = 0, bareLf = 0;
    bool told = false;  // one such line a file is enough
    for (std::size_t start = 0; start < bytes.size();) {
      ++lineNumber;
      // Without a further LF the line runs to the end of the bytes, and start then passes the end
      // and stops the loop. In "A\r\nB\nC" the second line counts as a bare LF, the third does
      // not, as no LF ends it.
      const std::size_t lf = std::min(bytes.find('\n', start), bytes.size());
      std::string_view line = std::string_view(bytes).substr(start, lf - start);
      // Must come before the CR is taken off in the next step, or each line ended by LF would
      // count as bare.
      if (lf < bytes.size() && !line.ends_with('\r')) ++bareLf;
      if (line.ends_with('\r')) line.remove_suffix(1);
      const TextConversion c = ShiftJisToUtf8(line);
      if (!c.ok && !told) {
        // failedAt is a byte offset, while the column counts characters. With one double-byte
        // character before the bad byte, failedAt is 2, the loop runs once and the column is 2.
        std::size_t column = 1;
        for (std::size_t i = 0; i < c.failedAt; ++column) {
          i += SjisLeadByte(static_cast<std::uint8_t>(line[i])) ? 2 : 1;
        }
        Add(FindingLevel::kWarning, path,
            "line " + std::to_string(lineNumber) + ", column " + std::to_string(column) +
                ": no Shift-JIS character, shown as a placeholder; write it in Shift-JIS "
                "(pelmix-convert converts UTF-8)");
        told = true;
      }
      start = lf + 1;
    }
    if (bareLf != 0) {
      Add(FindingLevel::kNote, path,
          std::to_string(bareLf) + " line" + (bareLf == 1 ? "" : "s") +
              " end with LF alone, where DOS writes CR LF; pelmix-convert writes CR LF");
    }
  }

  void DescriptionFile(const PathText& directory) {
    const std::string path = directory.str() + "pelmix.txt";
    const auto lines = ReadLines(path);
    if (!lines) {
      Add(FindingLevel::kNote, directory,
          "no pelmix.txt: the title shows the path; its first line describes the directory");
      return;
    }
    Encoding(path);
    // An empty file has no first line and is treated like one whose first line is blank.
    const LongText first = lines->empty() ? LongText() : (*lines)[0];
    // The title line has no prefix of its own, so five blanks go ahead of it for
    // DropPrefixTrimLeft; BatchFile passes its first line as it stands.
    const LongText description = TrimRight(DropPrefixTrimLeft(Text<5>("     ") + first));
    if (description.empty()) {
      Add(FindingLevel::kNote, path, "its first line is blank: the title shows the path");
    } else if (description.size() > kTitleBytes) {
      // The title and the entry in the parent directory have separate limits. The entry is
      // mentioned only if the text passes that limit too.
      Add(FindingLevel::kWarning, path,
          "the description is " + std::to_string(description.size()) + " bytes: the title shows " +
              std::to_string(kTitleBytes) + " (" +
              Quoted(description.view().substr(0, kTitleBytes)) + ")" +
              (CutsCharacter(description.view(), kTitleBytes) ? ", cut inside a character" : "") +
              (description.size() > kDescriptionBytes ? ", its entry in the directory above 32"
                                                      : ""));
    }
  }

  void BatchFile(const PathText& directory, const MenuEntry& entry) {
    // Counted before the file is opened, so one that cannot be read is in the total as well.
    ++result_.batchFiles;
    const std::string path = directory.str() + std::string(FileName(entry));
    const auto lines = ReadLines(path);
    if (!lines) {
      Add(FindingLevel::kWarning, path,
          "cannot be read: it is listed without a description; give it read permission");
      return;
    }
    Encoding(path);
    const LongText description = DropPrefixTrimLeft(TrimRight((*lines)[0]));
    if (description.size() > kDescriptionBytes) {
      Add(FindingLevel::kWarning, path,
          "the description is " + std::to_string(description.size()) + " bytes: the menu shows " +
              std::to_string(kDescriptionBytes) + " (" +
              Quoted(description.view().substr(0, kDescriptionBytes)) + ")" +
              (CutsCharacter(description.view(), kDescriptionBytes) ? ", cut inside a character"
                                                                    : ""));
    }
    // The note and the sheet are examined only where the catalogue found a section; the lines
    // already read are passed on.
    if (entry.hasSection) Sections(*this, path, entry, *lines);
  }

  const LaunchOptions& options_;
  CheckResult& result_;
  std::map<std::string, std::string> visited_;  // host directory: its DOS path first met
};

const char* LevelName(FindingLevel level) {
  switch (level) {
    case FindingLevel::kError:
      return "error";
    case FindingLevel::kWarning:
      return "warning";
    case FindingLevel::kNote:
      return "note";
  }
  // Reached only by a value outside the enumerators; without it the function could run off its
  // end.
  return "note";
}

// Zero takes the plural: "0 errors", "1 error", "2 errors".
std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

CheckResult CheckTree(const std::vector<std::string>& args) {
  LaunchPaths paths;
  LaunchOptions options;
  // The options must be filled in before the walk, as the sort uses them. The returned mouse
  // convention is dropped, since nothing here takes input.
  ParseOptions(args, paths, options);
  CheckResult result;
  Checker checker(options, result);
  const std::string ignored = IgnoredArguments(args);
  if (!ignored.empty()) {
    // Pushed directly, not through Add, because the text is already UTF-8 and "command line" is no
    // DOS path. As a warning it makes the exit code 1.
    result.findings.push_back({FindingLevel::kWarning, "command line",
                               "ignored: " + PrintableUtf8(ignored) + " (see pelmix --help)"});
  }
  // One listing for the whole walk: each directory's names are read from the host once.
  dos::Listing listing;
  // listing is not named again, but it has to stay in scope until this call returns.
  checker.Directory(paths.basePath);
  return result;
}

std::string FormatCheck(const CheckResult& result) {
  std::string out;
  std::size_t counts[3] = {0, 0, 0};
  // One pass for each level keeps the order of the walk within a level, with no need to sort the
  // findings.
  for (FindingLevel level : {FindingLevel::kError, FindingLevel::kWarning, FindingLevel::kNote}) {
    for (const Finding& f : result.findings) {
      if (f.level != level) continue;
      out += f.path + ": " + LevelName(level) + ": " + f.what + "\n";
      // The index relies on the enumerators being numbered 0 to 2 in the order error, warning,
      // note. A further level needs a larger array, a place in the loop above and a part in the
      // summary.
      ++counts[static_cast<int>(level)];
    }
  }
  out += Counted(counts[0], "error", "errors") + ", " + Counted(counts[1], "warning", "warnings") +
         ", " + Counted(counts[2], "note", "notes") + " in " +
         Counted(static_cast<std::size_t>(result.directories), "directory", "directories") +
         " and " +
         Counted(static_cast<std::size_t>(result.batchFiles), "batch file", "batch files") + "\n";
  return out;
}

int CheckExitCode(const CheckResult& result) {
  // Notes do not count, and an empty list gives 0.
  return std::any_of(result.findings.begin(), result.findings.end(),
                     [](const Finding& f) { return f.level != FindingLevel::kNote; })
             ? 1
             : 0;
}

}  // namespace pelmix
