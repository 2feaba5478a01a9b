// pelmix-convert: a menu tree between the UTF-8 that editors write and the Shift-JIS with CR LF
// that the menu reads, through the same conversion as the screen's (console/glyphs.h).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace pelmix::convert {

enum class Direction { kToShiftJis, kToUtf8 };

struct Converted {
  bool ok = true;
  std::string bytes;  // the new content, when ok
  std::string error;  // else "line L, column C: what", one line
};

// One text file: to Shift-JIS from UTF-8 with LF or CR LF (a leading byte-order mark dropped),
// every line ended by CR LF; to UTF-8 from Shift-JIS, every line ended by LF. A last line
// without its end stays without. Columns count characters from 1.
Converted ConvertText(std::string_view bytes, Direction direction);

// A batch file (".BAT" in any case) or a directory's description file ("pelmix.txt" in any
// case) is converted; every other file is copied as it is.
bool IsConvertedName(std::string_view fileName);

struct TreeOptions {
  Direction direction = Direction::kToShiftJis;
  bool force = false;  // an existing target file is replaced; else it is an error
};

// Converts the tree (or the one file) source into target, created where missing, keeping the
// permission bits of every file and directory; symbolic links are made anew as links. Each
// problem is one line given to report. Returns 0, or 1 when a file could not be converted or
// written (nothing was written for it); 2 for sources and targets that cannot be worked at all
// (missing source, a target inside the source tree).
int ConvertTree(const std::filesystem::path& source, const std::filesystem::path& target,
                const TreeOptions& options, const std::function<void(std::string_view)>& report);

}  // namespace pelmix::convert
