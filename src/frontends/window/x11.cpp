#include "frontends/window/x11.h"

#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>

namespace pelmix {
namespace {

// A function of the Xlib that SDL loaded, or nullptr.
template <typename Function>
Function Xlib(const char* name) {
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return nullptr;
  auto function = reinterpret_cast<Function>(dlsym(xlib, name));
  dlclose(xlib);  // SDL still holds it
  return function;
}

// A failed request changes nothing on the server, and the program goes on as if it had not been
// made: SDL looks at the results it needs.
int IgnoreError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

}  // namespace

void HandleLostX11Display(LostDisplayHandler handler) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) return;
  using SetHandler = LostDisplayHandler (*)(LostDisplayHandler);
  if (auto set = Xlib<SetHandler>("XSetIOErrorHandler")) set(handler);
}

void TolerateX11Errors() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return;
  // Loaded ahead of SDL, which may then choose X11, and never unloaded: the handler is kept in
  // the library, which SDL unloads when it shuts down.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY);
  if (xlib == nullptr) return;
  using ErrorHandler = int (*)(Display*, XErrorEvent*);
  using SetHandler = ErrorHandler (*)(ErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"))) set(&IgnoreError);
}

bool X11WindowSize(SDL_Window* window, int& width, int& height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  using GetGeometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*,
                                 unsigned*, unsigned*);
  auto get = Xlib<GetGeometry>("XGetGeometry");
  Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (get == nullptr || get(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h,
                            &border, &depth) == 0) {
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace pelmix
