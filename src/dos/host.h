// What the files of dos/ share among themselves; callers use dos/dos.h.
#pragma once

#include <signal.h>

#include <string>
#include <string_view>
#include <vector>

#include "dos/dos.h"
#include "dos/fault.h"
#include "dos/names.h"
#include "text/exit.h"

namespace pelmix::dos {

// dir + "/" + name, without a doubled "/" and without a leading "./".
std::string Join(const std::string& dir, const std::string& name);

// The directory part of a host path, with its "/"; empty for the current directory.
std::string DirectoryOf(const std::string& path);

// The length of the directory part of a path: up to and including the last byte of separators
// that is not the second byte of a double-byte character.
std::size_t DirectoryLength(std::string_view path, std::string_view separators);

// Every entry of a host directory (without "." and "..") with its DOS name, in the byte order of
// the host names; empty when the directory cannot be read. Valid until the next call outside a
// listing, and within one until the listing ends or a directory changes.
const std::vector<NameEntry>& ReadNameTable(const std::string& hostDir);

// The program has created, renamed or erased a file: the name tables kept are read again.
void DirectoryChanged();

// The errno with which the test seam makes a call fail, 0 to let it run.
int InjectedFault(FaultOp op, std::string_view hostPath);

// The run-time error of a failed file operation on file (a host path, shown in the message).
// Every file being written keeps its old content: the temporary files go.
[[noreturn]] void Fail(DosError code, std::string_view file);
// The same with the DOS error of a host errno; fallback for errnos without a DOS counterpart.
[[noreturn]] void FailErrno(int err, DosError fallback, std::string_view file);

// Makes the names in the directory of the host path durable (a new or renamed name is safe
// only once its directory is on disk).
int SyncDirectory(const std::string& path);

// Holds the ending signals (hang-up, interrupt, quit, terminate) for its lifetime, so that a
// temporary file's making and its naming in the registry below, or its rename and its removal
// from there, are one step to them.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// Names a temporary file that an ending signal removes before the program ends (temp_files.cpp);
// returns its place in the registry, -1 when it cannot be kept there.
int KeepTempName(const std::string& path);
// The temporary file is gone or in place: the signal leaves it alone.
void ForgetTempName(int slot);

// Makes path the file it names once the symbolic links of its last part are followed (a link's
// relative target counts from the link's directory); it need not exist. 0 or the errno. A link
// that may not be followed (links.cpp) gives EACCES, and refused names it.
int FollowLinks(std::string& path, std::string& refused);

// The writing side of text files, in rewrite.cpp.

// Makes f write the file at hostPath anew: 0, or the errno that keeps it from being written
// (then f is not open). Without needsTemp a file that cannot be written is still taken on, as
// long as it exists: the bytes are compared with its own, and only a difference fails.
int BeginRewrite(TextFile& f, std::string hostPath, bool needsTemp);
// Writes bytes past the buffer; a failure ends the program.
void WriteBytes(TextFile& f, const unsigned char* data, std::size_t size);
// Writes out the buffer and puts the new content in place, unless it equals the old.
void FinishRewrite(TextFile& f);
// A file still being written is given up: its temporary file goes.
void ForgetRewrite(TextFile& f);
// Every file still being written is given up (at an end of the program).
void AbandonAllRewrites();

}  // namespace pelmix::dos
