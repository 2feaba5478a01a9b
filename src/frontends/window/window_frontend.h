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
  // What the picture under the pointer was drawn from: while none of it changes, neither does
  // the picture, and a pointer move redraws the pointer's squares alone.
  struct DrawnFrom {
    int screenVersion = 0, planesVersion = 0;
    bool blinkOn = true;
    bool operator==(const DrawnFrom&) const = default;
  };

  // Sends what changed to the window; with force, the whole picture and the borders around it.
  void Draw(Machine& machine, bool force);
  // Takes the window's surface (anew after a resize) and places the picture on it.
  bool Layout();
  // Puts a rectangle of the picture, the pointer over it, on the surface.
  void Paint(const SDL_Rect& r);
  // Full screen, or back to the window it was.
  void ToggleFullScreen();
  // The host's pointer position in the window as a dot of the picture, at its nearest edge
  // when outside it.
  InputEvent PointerAt(int x, int y) const;
  // Posts the events of one host event; true when any was posted.
  bool Take(Machine& machine, const SDL_Event& event);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;         // the window's; a resize makes it void
  int scale_ = 1, left_ = 0, top_ = 0;     // where the picture stands on the surface
  Uint32 colours_[8] = {};                 // the eight colours in the surface's format
  std::unique_ptr<Picture> shown_, next_;  // the picture under the pointer
  PointerPicture pointer_;                 // the pointer as shown
  DrawnFrom drawnFrom_;
  SDL_Rect windowed_{0, 0, 0, 0};  // the window's place before full screen
  bool ownFullScreen_ = false;     // full screen without a window manager's help
  bool drawn_ = false;
  bool abandoned_ = false;
  bool stopping_ = false;  // Stop has begun: it runs once
  bool blinkOn_ = true;
  Uint32 blinkDue_ = 0;
  std::vector<SDL_Rect> changed_;  // rectangles of the picture to send
  std::vector<Uint32> row_;        // one line of dots, scaled
  FunctionKeyShifts shifts_;
  PendingReleases releases_;
  std::vector<InputEvent> events_;
};

}  // namespace pelmix
