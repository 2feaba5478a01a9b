// The launcher's settings, fixed at start-up from the command line and read by every window.
#pragma once

#include <cstdint>

#include "text/fixed_text.h"

namespace pelmix {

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
  // The menu and the note window also take keys; off (--mouse-only), they read none and keys
  // stay waiting for the next sheet.
  bool menuTakesKeys = true;
};

}  // namespace pelmix
