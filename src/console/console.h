// The PC-9801 console, keyboard, mouse driver and graphics memory as the system sees them: the
// operations act on one emulated machine (Machine), which front ends feed and show.
#pragma once

#include "console/input.h"
#include "console/machine.h"
#include "console/mouse.h"
#include "console/planes.h"
#include "console/screen.h"
