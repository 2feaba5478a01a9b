// The command line: the start directory and the switches.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "catalogue/options.h"
#include "catalogue/paths.h"

namespace pelmix {

// The console colour that each digit of a colour switch selects.
inline constexpr std::array<int, 8> ColourTable = {0, 1, 4, 5, 2, 3, 14, 15};

// The mouse driver's convention that the command line asks for: the one MouseInit detected,
// or, with /Q, the two-button one whatever the driver is.
enum class MouseConvention { kDetected, kTwoButton };

// Reads the command line (args[0] is the first argument, not the program name) into basePath
// and the options; returns the convention for the caller to apply after MouseInit.
MouseConvention ParseOptions(const std::vector<std::string>& args, LaunchPaths& paths,
                             LaunchOptions& options);

// What ParseOptions passes over, as the phrases of one message joined by ", ": switches with no
// such letter ("/Z9 (no such switch)"), the text of a switch beyond what it reads ("\"me\" of
// /home", "\"/Y200\" of /X100/Y200"; a colour switch reads its digit and a "-" after it), and
// arguments that are neither the start directory nor a switch. Empty when all was read.
std::string IgnoredArguments(const std::vector<std::string>& args);

}  // namespace pelmix
