// What the fuzz targets share: a check that stops the run with what failed, and a scratch
// directory for the targets that work on files (the files themselves with support/temp_dir.h).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "support/temp_dir.h"

namespace pelmix::fuzz {

inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "CHECK FAILED: %s\n", what);
    std::abort();
  }
}

// Makes a fresh directory the current one for the rest of the run, in memory where the host
// has /dev/shm (the write-back flushes each file to disk); it is removed when the run ends.
inline void EnterScratchDirectory() {
  static std::optional<testing::ScopedTempDir> dir;
  dir.emplace(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
}

}  // namespace pelmix::fuzz
