// The MS-DOS file services over POSIX. Paths are DOS paths in bytes: "\" separates
// directories, a leading drive "X:" is accepted; each component is matched case-insensitively.
// Opening and creating report their result; every other failing operation ends the program
// with a run-time I/O error (RunTimeError in dos/exit.h) carrying the DOS error code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/fixed_text.h"

namespace pelmix::dos {

inline constexpr std::uint8_t kAttrReadOnly = 0x01;
inline constexpr std::uint8_t kAttrHidden = 0x02;
inline constexpr std::uint8_t kAttrSystem = 0x04;
inline constexpr std::uint8_t kAttrVolume = 0x08;
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrArchive = 0x20;

// One directory search (find first / find next).
struct SearchRec {
  Text<12> name;  // DOS 8.3 name, upper case, Shift-JIS bytes
  std::uint8_t attr = 0;
  // The entries matched at find first, delivered one by one.
  std::vector<std::pair<std::string, std::uint8_t>> found;
  std::size_t next = 0;
};

// Starts a search of pattern (directory + "*.*" or "*.bat", say) for entries whose attributes
// are allowed by mask; false when nothing is found or the directory does not exist.
bool FindFirst(std::string_view pattern, std::uint8_t mask, SearchRec& rec);
// The next entry; false when the search is exhausted.
bool FindNext(SearchRec& rec);

// A DOS text file: lines end at CR LF or a bare LF, Ctrl-Z ends the file, a line is read into
// at most 255 bytes and the rest of it is skipped; lines are written with CR LF.
struct TextFile {
  int fd = -1;
  bool writing = false;
  std::string path;  // the host path
  unsigned char buffer[4096];
  std::size_t bufferPos = 0;
  std::size_t bufferLen = 0;
  bool atEnd = false;  // end of data or Ctrl-Z seen
};

bool OpenRead(TextFile& f, std::string_view dosPath);  // false when it cannot be opened
bool Create(TextFile& f, std::string_view dosPath);    // an existing file is emptied
LongText ReadLine(TextFile& f);
bool Eof(TextFile& f);
void Write(TextFile& f, std::string_view bytes);      // no line end
void WriteLine(TextFile& f, std::string_view line);   // followed by CR LF
void Close(TextFile& f);  // a written file is flushed to disk before it is closed

// Renames (and moves within the drive); never replaces an existing file.
void Rename(std::string_view fromDos, std::string_view toDos);
void Erase(std::string_view dosPath);

struct PathParts {
  Text<79> dir;   // up to and including the last "\" or ":"
  Text<8> name;
  Text<4> ext;    // with its "."
};
PathParts SplitPath(std::string_view dosPath);

// The host path that a DOS path names (for tests and the front ends); the components that
// exist are matched case-insensitively and through their ~N aliases.
std::string HostPath(std::string_view dosPath);

}  // namespace pelmix::dos
