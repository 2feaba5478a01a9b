// Reading the machine's text screen back as bytes and attributes, for the menu tests.
#pragma once

#include <string>

#include "console/console.h"
#include "support/screen_bytes.h"

namespace pelmix::testing {}  // namespace pelmix::testing
