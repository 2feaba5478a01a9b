// The MS-DOS file services over POSIX. Paths are DOS paths in bytes: "\" separates
// directories, a leading drive "X:" is accepted; each component is matched case-insensitively.
// Opening and creating report their result; every other failing operation ends the program
// with a run-time I/O error (RunTimeError in text/exit.h) carrying the DOS error code.
//
// How DOS paths map to the host:
// - The drive "X:" is accepted and ignored: every drive is the host file system. "X:\" and a
//   leading "\" start at the host's root; any other path, "X:" alone and the empty path
//   included, starts at the process's current directory. "/" also separates, as DOS allows.
// - A component is the host entry of exactly that name (converted from Shift-JIS to UTF-8 when
//   it converts), else the entry whose DOS name or whose own name equals it without regard to
//   the case of ASCII letters, else (for creating) that name itself.
// - DOS names: a host name's Shift-JIS form when that is an 8.3 name, else a "STEM~N.EXT" alias
//   as on a long-name file system (dos/names.h); opening an alias opens its file.
// - Attribute bytes: directory 0x10, regular file 0x20 (the archive bit: every file on the host
//   counts as written), other kinds of file (pipes, sockets, devices) 0x24 (system), hidden 0x02
//   for names beginning with ".", read-only 0x01 when the entry's own permission bits let nobody
//   write it (the attribute belongs to the file, not to the user who runs the program). "." and
//   ".." are plain directories.
//
// Where each part lives: names.cpp (8.3 names and aliases, pure), name_table.cpp (a host
// directory's DOS names, kept during a listing), paths.cpp (DOS paths to host paths, SplitPath),
// search.cpp (find first / find next), text_file.cpp (text files, rename, erase), rewrite.cpp
// (the crash-safe writing of files), temp_files.cpp (their temporary files, for a signal's
// end), error.cpp (errno to DOS error), fault.cpp (the test seam); host.h is what they share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/exit.h"
#include "text/fixed_text.h"

namespace pelmix {

// A directory's DOS path, up to and including its last "\" or ":".
using PathText = Text<79>;

}  // namespace pelmix

namespace pelmix::dos {

inline constexpr std::uint8_t kAttrReadOnly = 0x01;
inline constexpr std::uint8_t kAttrHidden = 0x02;
inline constexpr std::uint8_t kAttrSystem = 0x04;
inline constexpr std::uint8_t kAttrVolume = 0x08;
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrArchive = 0x20;
// A search mask that excludes nothing: every entry is found, whatever its attributes.
inline constexpr std::uint8_t kAttrAll =
    kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory | kAttrArchive;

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
// As in DOS, plain files always match; hidden, system and directory entries only when the mask
// holds their bit. "." and ".." come first (not in the root), then the entries in the byte
// order of their DOS names. The pattern's "?" and "*" work on the 8 + 3 name as in DOS.
bool FindFirst(std::string_view pattern, std::uint8_t mask, SearchRec& rec);
// The next entry; false when the search is exhausted.
bool FindNext(SearchRec& rec);

// One listing of directories (a catalogue being built, say). While one is alive, each
// directory's names and aliases are read from the host once: the opens through ~N aliases that
// a listing makes would otherwise read the whole directory again each time. A file that the
// program creates, renames or erases makes them read again. Nothing is kept after the listing,
// so a later one sees what changed on the host meanwhile.
class Listing {
 public:
  Listing();
  ~Listing();
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;
};

// A DOS text file: lines end at CR LF or a bare LF, Ctrl-Z ends the file, a line is read into
// at most 255 bytes and the rest of it is skipped; lines are written with CR LF.
//
// A file written here is never changed in place. Its new content goes to a hidden temporary
// file beside it (".pelmix-" and six more bytes, made with O_EXCL, in the directory of the file
// that the path names, its symbolic links followed), and Close flushes that to disk, gives it
// the old file's permission bits (and owner where allowed), renames it over the old file under
// its exact host name and flushes the directory. So at every instant the path holds the whole
// old or the whole new content. The bytes are compared with the file's present bytes before any
// is written: while they are equal nothing goes to disk, and when they stay equal nothing is
// written at all (a full disk is then no error). A failure, and every end of the program before
// Close, removes the temporary file. A file with more than one hard link is split by the
// rename: the other names keep the old content.
// An existing file is locked (flock, exclusive) from the start of its writing until it has been
// replaced, and the lock is taken again when the path names another file once it is held (the
// file another instance has just put in place): so two programs that write the same file do so
// one after the other, each seeing what the other left.
struct TextFile {
  int fd = -1;  // reading: the file; writing: the temporary file, -1 when none could be made
  bool writing = false;
  std::string path;  // the host path; when writing, of the file replaced, links followed
  unsigned char buffer[4096];
  std::size_t bufferPos = 0;
  std::size_t bufferLen = 0;
  bool atEnd = false;  // end of data or Ctrl-Z seen
  // Set by the caller after opening: a failing read or close then ends the reading as at the
  // end of the file (error holds the DOS error code) instead of ending the program.
  bool quiet = false;
  DosError error = DosError::kNone;

  // Writing: the temporary file's host path; the old file, open and locked while it is
  // replaced (-1 when there is none); whether the bytes written so far equal the old file's
  // first sameBytes bytes (none of them is in the temporary file yet); the errno that kept the
  // temporary file from being made; the permission bits and owner that the new file takes.
  std::string tempPath;
  int tempSlot = -1;  // where an ending signal finds the temporary file (see dos/host.h)
  int oldFd = -1;
  bool same = false;
  std::uint64_t sameBytes = 0;
  int tempError = 0;
  unsigned mode = 0;
  bool keepsOwner = false;
  unsigned uid = 0, gid = 0;

  // A file being written stays known to the services until it is closed: an end of the
  // program before that removes its temporary file.
  ~TextFile();
};

// Only regular files open: a directory, pipe or device gives false (nothing blocks).
bool OpenRead(TextFile& f, std::string_view dosPath);  // false when it cannot be opened
// Starts writing the file anew (it is replaced at Close, see above). False when it cannot be
// written: its directory does not exist or may not be written, or it is read-only, not
// writable for this user, or no regular file.
bool Create(TextFile& f, std::string_view dosPath);
// The same for an existing file that may well stay as it is (a batch file after the
// calculator): when it cannot be written, the bytes are compared with its own, and only when
// they differ does the program end, with the DOS error of that failure and the file's name.
void Rewrite(TextFile& f, std::string_view dosPath);
// The whole of the file being rewritten as it is now, past a Ctrl-Z too (read under its lock, so
// no other Pelmix changes it before Close); nothing when there was no file. A failing read ends
// the program.
std::optional<std::string> PresentBytes(TextFile& f);
LongText ReadLine(TextFile& f);  // empty at the end of the file
bool Eof(TextFile& f);
void Write(TextFile& f, std::string_view bytes);     // no line end
void WriteLine(TextFile& f, std::string_view line);  // followed by CR LF
void Close(TextFile& f);  // a written file takes the place of the old one

// Renames (and moves within the drive); never replaces an existing file.
void Rename(std::string_view fromDos, std::string_view toDos);
void Erase(std::string_view dosPath);

struct PathParts {
  PathText dir;
  Text<8> name;
  Text<4> ext;  // with its "."
};
// A "\" that is the second byte of a double-byte character does not separate.
PathParts SplitPath(std::string_view dosPath);

// The host path that a DOS path names; the components that exist are matched
// case-insensitively and through their ~N aliases. Empty when the path cannot name a host file
// (it holds a NUL byte).
std::string HostPath(std::string_view dosPath);

// The DOS path with each component that no DOS name could hold (a control character, a blank
// or one of "*+,/:;<=>?[]|, judged by character) replaced by the DOS name of the host entry it
// names, its ~N alias; the drive, the separators and every other component stay as typed, case
// included. Such a path can go into a batch file without a byte that the command line reads.
std::string PathWithDosNames(std::string_view dosPath);

// HostPath from the root: a relative one follows the current directory. Empty as HostPath.
std::string AbsoluteHostPath(std::string_view dosPath);

// What a DOS path names on the host, symbolic links followed: a directory, something else,
// nothing, or something the program may not look into.
enum class PathKind : std::uint8_t { kDirectory, kOther, kMissing, kDenied };
PathKind KindOfPath(std::string_view dosPath);
// The same for a host path, as it stands.
PathKind KindOfHostPath(std::string_view hostPath);

// The DOS path of an existing host directory given by its host path: relative to the current
// directory when it lies inside it (empty for the current directory itself), else from the root
// ("\" first); each directory by its DOS name, followed by "\". False when hostPath names no
// directory, or a directory on the way has no DOS name.
bool DosPathOfHostDirectory(std::string_view hostPath, std::string& dosPath);

// The DOS error of a host errno; fallback for errnos without a DOS counterpart.
DosError DosErrorOf(int err, DosError fallback);

}  // namespace pelmix::dos
