// The launcher's settings and paths, fixed at start-up from the command line.
#pragma once

#include <array>
#include <cstdint>

#include "text/fixed_text.h"

namespace pelmix {

struct Machine;

struct LaunchOptions {
  int entryColour = 15;
  bool entryReverse = false;
  int highlightColour = 2;
  bool highlightReverse = true;
  int frameColour = 3;
  bool frameReverse = false;
  int sectionTextColour = 14;
  bool sectionTextReverse = false;
  int sectionFrameColour = 5;
  bool sectionFrameReverse = false;
  int inputValueColour = 15;
  bool inputValueReverse = false;
  Text<2> sortSpec;
  bool underlineOn = false;
  int underlineStep = 5;
  std::int16_t pointerX = 80;
  std::int16_t pointerY = 200;
  bool pointerGiven = false;
  bool writeHeader = true;
  bool dosIsVersion3 = false;
};

// The console colour that each digit of a colour switch selects.
inline constexpr std::array<int, 8> ColourTable = {0, 1, 4, 5, 2, 3, 14, 15};

using PathText = Text<79>;

struct LaunchPaths {
  PathText basePath;
  PathText subPath;
  PathText parentPath;
};

// Reads the command line (args[0] is the first argument, not the program name) into basePath
// and the options; /Q clears the machine's per-button convention.
void ParseOptions(int argCount, const char* const* args, LaunchPaths& paths, LaunchOptions& options,
                  Machine& machine);

PathText ParentPath(std::string_view path);

}  // namespace pelmix
