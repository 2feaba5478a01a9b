// The one seam through which tests make the file services fail: a hook that is asked before
// every host call of the kinds below and can make that call fail with an errno of its choice
// (ENOSPC for a full disk, EIO for a bad sector, ...). The failure then takes the path that a
// real failure of that call takes: Open and Create report false, every other operation ends the
// program with the run-time I/O error of that errno (catch it with TrapExits(true), text/exit.h).
//
//   dos::SetFaultInjection(dos::FailCall(dos::FaultOp::kWrite, ENOSPC));  // the disk is full
//   ...
//   dos::SetFaultInjection(nullptr);                                     // back to normal
//
// Writes are buffered: kWrite is asked once per write(2) of the buffer (when 4096 bytes have
// gathered, and at Close), so "the nth write" counts those, not WriteLine calls.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pelmix::dos {

enum class FaultOp {
  kOpen,           // OpenRead's open(2)
  kCreate,         // the making of a written file's temporary file (Create, Rewrite)
  kRead,           // read(2) of a text file, or of the old file that a rewrite compares or copies
  kWrite,          // write(2) of a written file's buffer
  kSync,           // fsync(2) at the Close of a written file
  kClose,          // close(2)
  kRename,         // Rename, and the rename that puts a written file in place at its Close
  kErase,          // Erase
  kLock,           // flock(2) of a file about to be rewritten
  kSyncDirectory,  // fsync(2) of the directory after a rename (the path: the renamed file)
  kAttributes,     // the listing of a rewritten file's extended attributes, and each one's setting
};

// Asked with the operation and the host path it acts on (for Rename: the source; for a written
// file: that file, not its temporary file); returns 0 to let the call run, or the errno with
// which it fails instead.
using FaultHook = std::function<int(FaultOp op, std::string_view hostPath)>;

// Installs hook for every later call; an empty hook removes any fault.
void SetFaultInjection(FaultHook hook);

// A hook that fails the nth call (counting from 1) of op whose host path contains pathPart
// (empty: every path) with error; with sticky, every such call after it fails too.
FaultHook FailCall(FaultOp op, int error, int nth = 1, std::string pathPart = "",
                   bool sticky = false);

}  // namespace pelmix::dos
