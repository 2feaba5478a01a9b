/*
 * Folds the host's errno values into the smaller set of DOS errors. Several errnos share one DOS
 * code, so the errno cannot be recovered from the result.
 */
#include <errno.h>

#include "dos/dos.h"

namespace pelmix::dos {

DosError DosErrorOf(int err, DosError fallback) {
  switch (err) {
    case ENOENT:
      return DosError::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DosError::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosError::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case ETXTBSY:
    case EBUSY:
      return DosError::kFileAccessDenied;
    case EBADF:
      return DosError::kInvalidFileHandle;
    case ENOMEM:
      return DosError::kNotEnoughMemory;
    case EXDEV:
      return DosError::kCannotRenameAcrossDrives;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosError::kDiskWriteError;
    case EROFS:
      return DosError::kDiskWriteProtected;
    case ENXIO:
    case ENODEV:
      return DosError::kDriveNotReady;
    // An errno not listed, such as EIO, takes the caller's fallback: with kDiskWriteError passed
    // in, EIO comes back as kDiskWriteError.
    default:
      return fallback;
  }
}

}  // namespace pelmix::dos
