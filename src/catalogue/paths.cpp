#include "catalogue/paths.h"

#include "dos/dos.h"

namespace pelmix {

PathText ParentPath(std::string_view path) {
  LongText s(path);
  if (s.empty()) return PathText();
  // The directory part of the path without its final "\": a "\" that is the second byte of a
  // double-byte character (as in ソ or 表) is part of a name and does not separate.
  return PathText(dos::SplitPath(s.view().substr(0, s.size() - 1)).dir.view());
}

}  // namespace pelmix
