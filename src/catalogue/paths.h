// The paths of a run: the start directory and the levels descended into below it.
#pragma once

#include <string_view>

#include "dos/dos.h"

namespace pelmix {

struct LaunchPaths {
  PathText basePath;
  PathText subPath;
  PathText parentPath;
};

// The path without its last level ("A\B\" gives "A\"); empty for one level or none.
PathText ParentPath(std::string_view path);

}  // namespace pelmix
