#include "catalogue/paths.h"

#include "text/sjis.h"

namespace pelmix {

PathText ParentPath(std::string_view path) {
  LongText s(path);
  if (s.empty()) return PathText();
  std::int16_t p = LastCharPos('\\', s.view().substr(0, s.size() - 1));
  if (p == 0) return PathText();
  return PathText(s.view().substr(0, static_cast<std::size_t>(p)));
}

}  // namespace pelmix
