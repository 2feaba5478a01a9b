// What the files of dos/ share among themselves; callers use dos/dos.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/fault.h"
#include "dos/names.h"
#include "text/exit.h"

namespace pelmix::dos {

// dir + "/" + name, without a doubled "/" and without a leading "./".
std::string Join(const std::string& dir, const std::string& name);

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

// The run-time error of a failed file operation. The files being written first receive what
// was written to them, so that each ends at a whole line instead of inside its unwritten buffer.
[[noreturn]] void Fail(DosError code);
// The same with the DOS error of a host errno; fallback for errnos without a DOS counterpart.
[[noreturn]] void FailErrno(int err, DosError fallback);

}  // namespace pelmix::dos
