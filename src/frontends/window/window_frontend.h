// The front end in a desktop window (SDL2): the PC-9801's picture scaled by a whole number, the
// host's pointer as the PC-9801's at pixel resolution, its buttons, and its keys held and typed.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "frontends/picture/picture.h"
#include "frontends/window/host_keys.h"

namespace pelmix {

// The largest scale that the display shows whole (at least 1).
int LargestScaleThatFits(int displayWidth, int displayHeight);

class WindowFrontEnd final : public FrontEnd {
 public:
  WindowFrontEnd();
  ~WindowFrontEnd() override;

  // Opens the window at scale (0: the largest that fits the display); false, with the reason,
  // when there is no display.
  bool Start(int scale, std::string& error);
  // Closes it (also done on every abnormal end).
  void Stop();
  // Forgets the window without a word to the display, which is gone: Stop then does nothing.
  void Abandon();

  // Draws the picture when it changed since it was last drawn.
  void Present(Machine& machine) override;
  // Waits for the host's input without using the processor: wakes only for events and, while
  // something blinks, for the blink; returns once an event has been posted. Closing the window
  // is STOP.
  void WaitForInput(Machine& machine) override;

 private:
  void Draw(Machine& machine, bool force);
  // Posts the events of one host event; true when any was posted.
  bool Take(Machine& machine, const SDL_Event& event);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<Picture> shown_, next_;
  bool drawn_ = false;
  bool abandoned_ = false;
  bool blinkOn_ = true;
  Uint32 blinkDue_ = 0;
  FunctionKeyShifts shifts_;
  PendingReleases releases_;
  std::vector<InputEvent> events_;
};

}  // namespace pelmix
