// What the parts of the console share among themselves; not for the system or the front ends.
#pragma once

#include "console/machine.h"

namespace pelmix::console_internal {

// input.cpp: applies the events that may be applied now.
void ApplyPending(Machine& m);
// input.cpp: the polling of one kind of query: applies pending events and, when the system
// has seen nothing new since this record's last poll, lets a waiting event through or waits in
// the front end.
void Poll(Machine& m, InputQueue::PollRecord& record, int extra);
// input.cpp: a STOP that has come acts now.
void CheckStop(Machine& m);

// mouse.cpp: moves the pointer, kept on the screen; true when it moved.
bool MovePointer(Mouse& mouse, int x, int y);
// mouse.cpp: a button goes down or up at the pointer; true when its state changed.
bool SetButton(Mouse& mouse, int button, bool down);

}  // namespace pelmix::console_internal
