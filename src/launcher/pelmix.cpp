#include "launcher/pelmix.h"

namespace pelmix {

int RunPelmix(Machine&, int, const char* const*) { return 0; }

}  // namespace pelmix
