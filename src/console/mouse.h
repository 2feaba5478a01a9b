// The mouse driver, and the processor's interrupt flag that the menu sets around it.
#pragma once

#include "console/machine.h"

namespace pelmix {

void MouseInit(Machine& m);
void MouseSetPointer(Machine& m);
void MouseShow(Machine& m);
void MouseHide(Machine& m);
void MouseShutdown(Machine& m);
void MouseRead(Machine& m);
void MouseSetPosition(Machine& m, int x, int y);
void LeftPressInfo(Machine& m);
void LeftReleaseInfo(Machine& m);
void RightPressInfo(Machine& m);
void RightReleaseInfo(Machine& m);
void InterruptsOn(Machine& m);
void InterruptsOff(Machine& m);

}  // namespace pelmix
