/*
 * Converts one file or a directory tree between UTF-8 and Shift-JIS. ConvertTree checks source and
 * target, then a TreeWriter walks the tree, recreating directories and links and writing files.
 * File sends only the names that IsConvertedName accepts through ConvertText and copies the others
 * byte for byte. A failing entry is reported and remembered while its siblings go on, so the
 * result is 1 after such a run and 2 when the arguments were refused before anything was written.
 */
#include "tools/convert/convert.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "console/glyphs.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace pelmix::convert {
namespace {

namespace fs = std::filesystem;

std::string Hex(unsigned value, int digits) {
  // The width is a minimum: with 4 digits 0x41 gives "0041", and 0x1F600 still gives all of
  // "1F600".
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

// The characters of a line before byte offset end, counted as the direction reads them.
std::size_t CharactersBefore(std::string_view line, std::size_t end, Direction direction) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < end; ++count) {
    if (direction == Direction::kToShiftJis) {
      const std::size_t before = i;
      NextCodePoint(line, i);
      // NextCodePoint leaves i in place only at the end of the line; without this break an end
      // beyond it would loop forever. An ill-formed piece counts as one character.
      if (i == before) break;
    } else {
      i += SjisLeadByte(static_cast<std::uint8_t>(line[i])) ? 2 : 1;
    }
  }
  return count;
}

// What stands at the failing offset, and what to do about it.
std::string WhatFailed(std::string_view line, std::size_t at, Direction direction,
                       bool wholeIsOtherForm) {
  if (direction == Direction::kToShiftJis) {
    std::size_t i = at;
    const std::optional<char32_t> cp = NextCodePoint(line, i);
    if (!cp) {
      return "byte 0x" + Hex(static_cast<std::uint8_t>(line[at]), 2) + " is not UTF-8" +
             (wholeIsOtherForm ? " (the file looks like Shift-JIS: --to-utf8 converts it to UTF-8)"
                               : "");
    }
    // NextCodePoint has moved i past the character, so i - at is its length in bytes.
    return "\"" + std::string(line.substr(at, i - at)) + "\" (U+" + Hex(*cp, 4) +
           ") has no Shift-JIS code";
  }
  const auto lead = static_cast<std::uint8_t>(line[at]);
  std::string what;
  // A lead byte is reported together with the byte after it; one that ends the line has no partner
  // and is named alone.
  if (SjisLeadByte(lead) && at + 1 < line.size()) {
    what = "the code 0x" + Hex(lead, 2) + Hex(static_cast<std::uint8_t>(line[at + 1]), 2) +
           " has no character";
  } else {
    what = "byte 0x" + Hex(lead, 2) + " is no Shift-JIS character";
  }
  if (wholeIsOtherForm) what += " (the file looks like UTF-8 already)";
  return what;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts keep bytes from 0x80 up from reaching tolower as negative values, for which
           // it is undefined.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// An empty file gives an empty string; nullopt is kept for a file that cannot be read.
std::optional<std::string> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Keeps references to the options and the report function, so both must outlive it. Once set,
// failed_ is not cleared.
class TreeWriter {
 public:
  TreeWriter(const TreeOptions& options, const std::function<void(std::string_view)>& report)
      : options_(options), report_(report) {}

  bool failed() const { return failed_; }

  void Directory(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // A directory that already exists is filled as it stands and keeps its permissions.
    if (!fs::is_directory(to)) {
      fs::create_directory(to, ec);
      if (!ec) fs::permissions(to, fs::status(from).permissions(), ec);
      if (ec) return Fail(to.string() + ": " + ec.message());
    }
    // The listing is complete before the first entry is handled, so an error while listing writes
    // none of them. Sorting makes the order of work and reports independent of the file system.
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
      entries.push_back(*it);
    }
    if (ec) return Fail(from.string() + ": " + ec.message());
    std::sort(entries.begin(), entries.end());
    for (const fs::directory_entry& e : entries) {
      const fs::path next = to / e.path().filename();
      // The link test must come first: is_directory and is_regular_file follow links, so a link to
      // a directory would otherwise be walked, without end if it points to a parent.
      if (e.is_symlink(ec)) {
        Link(e.path(), next);
      } else if (e.is_directory(ec)) {
        Directory(e.path(), next);
      } else if (e.is_regular_file(ec)) {
        File(e.path(), next);
      } else {
        report_(e.path().string() + ": skipped: not a regular file");
      }
    }
  }

  void File(const fs::path& from, const fs::path& to) {
    std::optional<std::string> bytes = ReadWhole(from);
    if (!bytes) return Fail(from.string() + ": cannot be read");
    // The source's name decides, not the target's. Conversion finishes in memory before the target
    // is looked at, so a text that fails leaves an existing target untouched.
    if (IsConvertedName(from.filename().string())) {
      Converted c = ConvertText(*bytes, options_.direction);
      if (!c.ok) return Fail(from.string() + ": " + c.error + "; nothing written for it");
      bytes = std::move(c.bytes);
    }
    std::error_code ec;
    // symlink_status does not follow links, so even a link that points nowhere counts as existing
    // and needs force.
    if (fs::exists(fs::symlink_status(to, ec)) && !options_.force) {
      return Fail(to.string() + ": exists (--force replaces it)");
    }
    // Written beside the target and renamed over it, so that it is never left half written.
    const fs::path temp = to.parent_path() / (".pelmix-convert-" + to.filename().string());
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
      // Closing flushes the buffer, so the test below also sees a write that fails only then.
      out.close();
      if (!out) {
        fs::remove(temp, ec);
        return Fail(to.string() + ": cannot be written");
      }
    }
    fs::permissions(temp, fs::status(from).permissions(), ec);
    // The permissions are set before the rename, so the target appears with its contents and mode
    // complete. A link at the target is itself replaced, not the file it points to.
    if (!ec) fs::rename(temp, to, ec);
    if (ec) {
      // A separate code keeps the removal from overwriting the error reported below.
      std::error_code ignored;
      fs::remove(temp, ignored);
      return Fail(to.string() + ": " + ec.message());
    }
  }

 private:
  // Copies the link's stored path unchanged and leaves what it points to alone, so a relative link
  // resolves from its new place.
  void Link(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(from, ec);
    if (ec) return Fail(from.string() + ": " + ec.message());
    if (fs::exists(fs::symlink_status(to, ec))) {
      if (!options_.force) return Fail(to.string() + ": exists (--force replaces it)");
      // create_symlink does not replace an existing entry, so it has to go first.
      fs::remove(to, ec);
    }
    fs::create_symlink(target, to, ec);
    if (ec) Fail(to.string() + ": " + ec.message());
  }

  void Fail(const std::string& line) {
    report_(line);
    failed_ = true;
  }

  const TreeOptions& options_;
  const std::function<void(std::string_view)>& report_;
  bool failed_ = false;
};

}  // namespace

// Works line by line and gives all or nothing: the first line that fails discards what was
// converted before it.
Converted ConvertText(std::string_view bytes, Direction direction) {
  const bool toShiftJis = direction == Direction::kToShiftJis;
  if (toShiftJis && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const std::string_view lineEnd = toShiftJis ? "\r\n" : "\n";
  Converted result;
  std::size_t lineNumber = 0;
  while (!bytes.empty()) {
    ++lineNumber;
    const std::size_t lf = bytes.find('\n');
    // Without a line feed lf is npos and substr takes the rest; such a last line gets no line end
    // below either.
    std::string_view line = bytes.substr(0, lf);
    bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
    // The line end is written anew, so "a\nb" and "a\r\nb" both become "a\r\nb" towards Shift-JIS
    // and "a\nb" towards UTF-8.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const TextConversion c = toShiftJis ? Utf8ToShiftJis(line) : ShiftJisToUtf8(line);
    if (!c.ok) {
      // A text in the other form is the likeliest mistake: say so.
      const bool otherForm = toShiftJis ? ShiftJisToUtf8(line).ok : IsUtf8(line);
      // failedAt is a byte offset, the column a count of characters from 1: after one three-byte
      // UTF-8 character, offset 3 is column 2.
      return Converted{false, "",
                       "line " + std::to_string(lineNumber) + ", column " +
                           std::to_string(CharactersBefore(line, c.failedAt, direction) + 1) +
                           ": " + WhatFailed(line, c.failedAt, direction, otherForm)};
    }
    result.bytes += c.text;
    if (lf != std::string_view::npos) result.bytes += lineEnd;
  }
  return result;
}

bool IsConvertedName(std::string_view fileName) {
  return SameNameIgnoringCase(fileName, "pelmix.txt") ||
         (fileName.size() > 4 &&
          SameNameIgnoringCase(fileName.substr(fileName.size() - 4), ".bat"));
}

int ConvertTree(const fs::path& source, const fs::path& target, const TreeOptions& options,
                const std::function<void(std::string_view)>& report) {
  std::error_code ec;
  const fs::file_status status = fs::status(source, ec);
  if (ec || !fs::exists(status)) {
    report(source.string() + ": no such file or directory");
    return 2;
  }
  TreeWriter writer(options, report);
  if (fs::is_directory(status)) {
    const fs::path from = fs::canonical(source, ec);
    // The weak form accepts a target that does not exist yet, while links in the part that does
    // are resolved.
    const fs::path to = fs::weakly_canonical(fs::absolute(target), ec);
    const auto [end, rest] = std::mismatch(from.begin(), from.end(), to.begin(), to.end());
    // All of the source's components begin the target's path. For the source /a/b this refuses
    // /a/b and /a/b/c but not /a/bc, since whole components are compared.
    if (end == from.end()) {
      report(target.string() + ": lies inside " + source.string() + ", which it would take in");
      return 2;
    }
    if (fs::exists(target) && !fs::is_directory(target)) {
      report(target.string() + ": not a directory");
      return 2;
    }
    // Directory creates one level only, so the parent must be there. A bare name has an empty
    // parent, which stands for the current directory.
    if (!fs::is_directory(target.parent_path().empty() ? "." : target.parent_path())) {
      report(target.string() + ": its directory does not exist");
      return 2;
    }
    writer.Directory(source, target);
  } else if (fs::is_regular_file(status)) {
    // One file: into target, or into the directory target names.
    writer.File(source, fs::is_directory(target) ? target / source.filename() : target);
  } else {
    report(source.string() + ": not a regular file or directory");
    return 2;
  }
  return writer.failed() ? 1 : 0;
}

}  // namespace pelmix::convert
