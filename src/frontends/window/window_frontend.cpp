#include "frontends/window/window_frontend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/keys.h"
#include "frontends/window/host_keys.h"
#include "frontends/window/icon.h"
#include "frontends/window/x11.h"
#include "text/exit.h"
#include "text/utf8.h"

namespace pelmix {
namespace {

// The cursor and blinking characters change every half second while shown.
constexpr Uint32 kBlinkMs = 500;

// Room left for the window's title bar when the scale is chosen.
constexpr int kDecorationHeight = 48;

// The same upper limit that the --scale option accepts.
constexpr int kLargestScale = 16;

// The STOP key's exit code: a lost display ends the program as STOP does.
constexpr int kStopExit = 255;

WindowFrontEnd* g_open = nullptr;  // the window that Xlib's I/O error handler closes

// Xlib calls this when the connection to the X server breaks, and ends the process when it
// returns. Its own handler calls exit, and then SDL, closing the window from the destructors,
// waits for ever on the dead connection: nothing may talk to the server after this.
int DisplayLost(void* /*display*/) {
  if (g_open != nullptr) g_open->Abandon();
  const char* name = std::getenv("DISPLAY");
  ExitProgram(kStopExit, "pelmix-window: lost the display " + PrintableUtf8(name ? name : ""));
}

// The rectangles of the picture where `after` differs from `before`: for each text row, the
// smallest one that holds its changed dots.
void ChangedRectangles(const Picture& before, const Picture& after, std::vector<SDL_Rect>& out) {
  constexpr int kBand = kPictureHeight / kScreenRows;
  for (int band = 0; band < kScreenRows; ++band) {
    int left = kPictureWidth, right = -1, top = -1, bottom = -1;
    for (int y = band * kBand; y < (band + 1) * kBand; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * kPictureWidth;
      if (std::memcmp(&before[at], &after[at], kPictureWidth) == 0) continue;
      int first = 0, last = kPictureWidth - 1;
      while (before[at + first] == after[at + first]) ++first;
      while (before[at + last] == after[at + last]) --last;
      left = std::min(left, first);
      right = std::max(right, last);
      if (top < 0) top = y;
      bottom = y;
    }
    if (right >= 0) out.push_back({left, top, right - left + 1, bottom - top + 1});
  }
}

SDL_Rect PointerRectangle(const PointerPicture& p) {
  const SDL_Rect square{p.x, p.y, 16, 16}, picture{0, 0, kPictureWidth, kPictureHeight};
  SDL_Rect r{0, 0, 0, 0};
  if (p.shown) SDL_IntersectRect(&square, &picture, &r);
  return r;
}

}  // namespace

int LargestScaleThatFits(int displayWidth, int displayHeight) {
  const int byWidth = displayWidth / kPictureWidth;
  const int byHeight = (displayHeight - kDecorationHeight) / kPictureHeight;
  return std::clamp(std::min(byWidth, byHeight), 1, kLargestScale);
}

WindowFrontEnd::WindowFrontEnd()
    : shown_(std::make_unique<Picture>()), next_(std::make_unique<Picture>()) {}

WindowFrontEnd::~WindowFrontEnd() { Stop(); }

bool WindowFrontEnd::Start(int scale, std::string& error) {
  TolerateX11Errors();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // Without a display SDL falls back to drawing nowhere; that is no window, unless asked for.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY names one)";
    SDL_Quit();
    return false;
  }
  g_open = this;
  HandleLostX11Display(&DisplayLost);  // Wayland gives a lost display as the window's closing
  // An X server takes the window's dots from shared memory, only the rectangles that changed.
  // SDL's other way, a texture that it uploads whole at every update, costs more for each
  // pointer move even with a GPU, and without one it loads a GL rasteriser of some 90 MB. Other
  // displays (Wayland) take what SDL chooses for them.
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }
  if (scale <= 0) {
    SDL_Rect usable{0, 0, kPictureWidth, kPictureHeight + kDecorationHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    scale = LargestScaleThatFits(usable.w, usable.h);
  }
  window_ = SDL_CreateWindow("Pelmix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kPictureWidth * scale, kPictureHeight * scale, 0);
  if (window_ != nullptr) {
    // The same icon as the desktop entry's, for the task bar and the window switcher.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(kWindowIconRgba), kWindowIconSize, kWindowIconSize, 32,
        4 * kWindowIconSize, SDL_PIXELFORMAT_RGBA32);
    if (icon != nullptr) SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  if (window_ == nullptr || !Layout()) {
    error = SDL_GetError();
    Stop();
    return false;
  }
  SDL_ShowCursor(SDL_DISABLE);  // over the window the PC-9801's own pointer shows
  SDL_StartTextInput();
  drawn_ = false;
  return true;
}

void WindowFrontEnd::Abandon() {
  surface_ = nullptr;
  window_ = nullptr;
  abandoned_ = true;
}

void WindowFrontEnd::Stop() {
  if (g_open == this) g_open = nullptr;
  // Once: an end of the process while SDL closes (a lost display) comes back here from the
  // destructors, and SDL must not be asked to close a window it is freeing.
  if (abandoned_ || stopping_) return;
  stopping_ = true;
  SDL_Window* window = std::exchange(window_, nullptr);
  surface_ = nullptr;
  if (window != nullptr) SDL_DestroyWindow(window);  // its surface with it
  if (window != nullptr || SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_Quit();
}

bool WindowFrontEnd::Layout() {
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr) return false;
  scale_ = std::max(1, std::min(surface_->w / kPictureWidth, surface_->h / kPictureHeight));
  left_ = (surface_->w - kPictureWidth * scale_) / 2;
  top_ = (surface_->h - kPictureHeight * scale_) / 2;
  for (int c = 0; c < 8; ++c) {
    const auto rgb = ColourRgb(c);
    colours_[c] = SDL_MapRGB(surface_->format, rgb[0], rgb[1], rgb[2]);
  }
  drawn_ = false;  // the new surface holds nothing yet
  return true;
}

void WindowFrontEnd::Paint(const SDL_Rect& r) {
  const int width = r.w * scale_;
  row_.resize(static_cast<std::size_t>(width));
  // The part of the picture's lines that falls on the surface (all of it, but for a window
  // that the desktop made smaller than asked).
  const int x0 = left_ + r.x * scale_;
  const int from = std::max(0, -x0), to = std::min(width, surface_->w - x0);
  if (from >= to) return;
  for (int y = r.y; y < r.y + r.h; ++y) {
    const std::uint8_t* dots = &(*shown_)[static_cast<std::size_t>(y) * kPictureWidth];
    Uint32* out = row_.data();
    for (int x = r.x; x < r.x + r.w; ++x) {
      const Uint32 colour = colours_[pointer_.Over(x, y, dots[x]) & 7];
      for (int k = 0; k < scale_; ++k) *out++ = colour;
    }
    for (int k = 0; k < scale_; ++k) {
      const int line = top_ + y * scale_ + k;
      if (line < 0 || line >= surface_->h) continue;
      auto* pixels = static_cast<unsigned char*>(surface_->pixels) + line * surface_->pitch;
      if (surface_->format->BytesPerPixel == 4) {
        std::memcpy(pixels + (x0 + from) * 4, row_.data() + from,
                    static_cast<std::size_t>(to - from) * 4);
      } else {  // a display of other depths: slower, never wrong
        for (int x = from; x < to; x += scale_) {
          SDL_Rect dot{x0 + x, line, std::min(scale_, to - x), 1};
          SDL_FillRect(surface_, &dot, row_[static_cast<std::size_t>(x)]);
        }
      }
    }
  }
}

void WindowFrontEnd::Draw(Machine& machine, bool force) {
  if (window_ == nullptr || (surface_ == nullptr && !Layout())) return;
  force = force || !drawn_;
  const PictureSource source = SourceOf(machine);
  const DrawnFrom from{machine.screen.version, machine.planes.version, blinkOn_};
  changed_.clear();
  if (force || from != drawnFrom_) {
    DrawPictureUnderPointer(source, blinkOn_, *next_);
    if (!force) ChangedRectangles(*shown_, *next_, changed_);
    std::swap(shown_, next_);
    drawnFrom_ = from;
  }
  if (!force && source.pointer != pointer_) {
    for (const SDL_Rect& r : {PointerRectangle(pointer_), PointerRectangle(source.pointer)}) {
      if (r.w > 0) changed_.push_back(r);
    }
  }
  pointer_ = source.pointer;
  if (force) changed_.assign(1, SDL_Rect{0, 0, kPictureWidth, kPictureHeight});
  if (changed_.empty()) return;
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
  if (force) SDL_FillRect(surface_, nullptr, colours_[0]);  // the borders of the full screen
  for (const SDL_Rect& r : changed_) Paint(r);
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  if (force) {
    SDL_UpdateWindowSurface(window_);
  } else {
    for (SDL_Rect& r : changed_) {
      r = {left_ + r.x * scale_, top_ + r.y * scale_, r.w * scale_, r.h * scale_};
    }
    SDL_UpdateWindowSurfaceRects(window_, changed_.data(), static_cast<int>(changed_.size()));
  }
  drawn_ = true;
}

void WindowFrontEnd::Present(Machine& machine) { Draw(machine, false); }

void WindowFrontEnd::ToggleFullScreen() {
  surface_ = nullptr;  // drawn anew at the window's new size
  if (ownFullScreen_) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    ownFullScreen_ = false;
    return;
  }
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
    return;
  }
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  // SDL asks the window manager, and waits a little for it. Without one (a bare X server such
  // as Xvfb, or a kiosk's) nobody answers, though SDL takes the window as full screen: it then
  // covers the display by itself.
  SDL_Rect display{0, 0, 0, 0};
  int w = 0, h = 0;
  if (!X11WindowSize(window_, w, h) ||
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0 ||
      (w == display.w && h == display.h)) {
    return;
  }
  SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
  ownFullScreen_ = true;
}

InputEvent WindowFrontEnd::PointerAt(int x, int y) const {
  InputEvent move;
  move.kind = InputEvent::Kind::kPointer;
  move.x = std::clamp((x - left_) / scale_, 0, kPictureWidth - 1);
  move.y = std::clamp((y - top_) / scale_, 0, kPictureHeight - 1);
  return move;
}

bool WindowFrontEnd::Take(Machine& machine, const SDL_Event& e) {
  bool posted = false;
  events_.clear();
  switch (e.type) {
    case SDL_QUIT: {  // the window closed: as STOP
      InputEvent stop;
      stop.kind = InputEvent::Kind::kStop;
      events_.push_back(stop);
      break;
    }
    case SDL_MOUSEMOTION:
      events_.push_back(PointerAt(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
      events_.push_back(PointerAt(e.button.x, e.button.y));
      InputEvent button;
      button.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::kButtonDown
                                                  : InputEvent::Kind::kButtonUp;
      button.button = e.button.button == SDL_BUTTON_LEFT ? 0 : 1;
      events_.push_back(button);
      break;
    }
    case SDL_KEYDOWN: {
      releases_.Press(HeldKeyCode(e.key.keysym.sym));
      if (KeyDownEvents(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0, shifts_, events_) ==
          WindowRequest::kToggleFullScreen) {
        ToggleFullScreen();
        Draw(machine, true);
      }
      break;
    }
    case SDL_KEYUP:
      shifts_.Release(e.key.keysym.sym);
      posted = releases_.Release(machine, HeldKeyCode(e.key.keysym.sym));
      break;
    case SDL_TEXTINPUT:
      TypedTextEvents(e.text.text, events_);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) surface_ = nullptr;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Draw(machine, true);
      }
      break;
    default:
      break;
  }
  // Posted at once, so that a release later in the same batch finds its key's code waiting.
  for (const InputEvent& event : events_) PostEvent(machine, event);
  return posted || !events_.empty();
}

void WindowFrontEnd::WaitForInput(Machine& machine) {
  for (;;) {
    // Checked on each pass, for the machine may have read the codes that held a release back since
    // the last call.
    if (releases_.PostDue(machine)) return;
    int timeout = -1;
    if (PictureBlinks(SourceOf(machine))) {
      const Uint32 now = SDL_GetTicks();
      // The comparison allows for SDL's 32-bit tick count wrapping round. With blinkDue_ at 1500
      // and now at 1200 the wait is 300 ms; once it is due, 0.
      timeout = SDL_TICKS_PASSED(now, blinkDue_) ? 0 : static_cast<int>(blinkDue_ - now);
    } else if (!blinkOn_) {
      // Blinking stopped during its dark half: return to the lit half, so that whatever blinks
      // next starts visible.
      blinkOn_ = true;
      Draw(machine, false);
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout) == 0) {
      // A wait without a time limit can only come back empty because of an error; with a limit, it
      // means the blink is due.
      if (timeout < 0) ExitProgram(1, std::string("pelmix-window: ") + SDL_GetError());
      blinkOn_ = !blinkOn_;
      blinkDue_ = SDL_GetTicks() + kBlinkMs;
      Draw(machine, false);
      continue;
    }
    // The rest of the queue is taken before returning. In the loop Take stands left of the ||, so
    // it runs for every event even when something has already been posted.
    bool posted = Take(machine, event);
    while (SDL_PollEvent(&event) != 0) posted = Take(machine, event) || posted;
    if (posted) {
      // Input shows the cursor at once, as a terminal's does.
      blinkOn_ = true;
      // The lit half starts over from this input, so steady typing keeps the cursor visible.
      blinkDue_ = SDL_GetTicks() + kBlinkMs;
      return;
    }
  }
}

}  // namespace pelmix
