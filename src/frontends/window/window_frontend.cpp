#include "frontends/window/window_frontend.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/keys.h"
#include "frontends/window/host_keys.h"
#include "frontends/window/icon.h"
#include "text/exit.h"
#include "text/utf8.h"

namespace pelmix {
namespace {

// The cursor and blinking characters change every half second while shown.
constexpr Uint32 kBlinkMs = 500;

// Room left for the window's title bar when the scale is chosen.
constexpr int kDecorationHeight = 48;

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

// SDL loads Xlib at run time and leaves its I/O error handler as it is; set it through the
// library SDL loaded, which links Pelmix to nothing more. Other video drivers (Wayland) give a
// lost display to the program as the window's closing.
void HandleLostDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"))) {
    set(&DisplayLost);
  }
  dlclose(xlib);  // SDL still holds it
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
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // whole dots, never blurred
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
  HandleLostDisplay();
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
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (window_ != nullptr && renderer_ == nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ != nullptr) {
    SDL_RenderSetLogicalSize(renderer_, kPictureWidth, kPictureHeight);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kPictureWidth, kPictureHeight);
  }
  if (texture_ == nullptr) {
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
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  abandoned_ = true;
}

void WindowFrontEnd::Stop() {
  if (g_open == this) g_open = nullptr;
  if (abandoned_) return;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (window_ != nullptr || SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_Quit();
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void WindowFrontEnd::Draw(Machine& machine, bool force) {
  if (texture_ == nullptr) return;
  DrawPicture(SourceOf(machine), blinkOn_, *next_);
  if (drawn_ && !force && *next_ == *shown_) return;
  std::swap(shown_, next_);
  drawn_ = true;
  Uint32 colours[8];
  for (int c = 0; c < 8; ++c) {
    const auto rgb = ColourRgb(c);
    colours[c] = 0xFF000000u | (Uint32{rgb[0]} << 16) | (Uint32{rgb[1]} << 8) | rgb[2];
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < kPictureHeight; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(pixels) + y * pitch);
      const std::uint8_t* dots = &(*shown_)[static_cast<std::size_t>(y) * kPictureWidth];
      for (int x = 0; x < kPictureWidth; ++x) row[x] = colours[dots[x] & 7];
    }
    SDL_UnlockTexture(texture_);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void WindowFrontEnd::Present(Machine& machine) { Draw(machine, false); }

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
    case SDL_MOUSEMOTION: {
      InputEvent move;
      move.kind = InputEvent::Kind::kPointer;
      move.x = e.motion.x;
      move.y = e.motion.y;
      events_.push_back(move);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
      InputEvent move;
      move.kind = InputEvent::Kind::kPointer;
      move.x = e.button.x;
      move.y = e.button.y;
      events_.push_back(move);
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
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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
    if (releases_.PostDue(machine)) return;
    int timeout = -1;
    if (PictureBlinks(SourceOf(machine))) {
      const Uint32 now = SDL_GetTicks();
      timeout = SDL_TICKS_PASSED(now, blinkDue_) ? 0 : static_cast<int>(blinkDue_ - now);
    } else if (!blinkOn_) {
      blinkOn_ = true;
      Draw(machine, false);
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout) == 0) {
      if (timeout < 0) ExitProgram(1, std::string("pelmix-window: ") + SDL_GetError());
      blinkOn_ = !blinkOn_;
      blinkDue_ = SDL_GetTicks() + kBlinkMs;
      Draw(machine, false);
      continue;
    }
    bool posted = Take(machine, event);
    while (SDL_PollEvent(&event) != 0) posted = Take(machine, event) || posted;
    if (posted) {
      // Input shows the cursor at once, as a terminal's does.
      blinkOn_ = true;
      blinkDue_ = SDL_GetTicks() + kBlinkMs;
      return;
    }
  }
}

}  // namespace pelmix
