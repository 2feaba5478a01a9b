#include "frontends/window/x11.h"

#include <dlfcn.h>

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

}  // namespace

void HandleLostX11Display(LostDisplayHandler handler) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) return;
  using SetHandler = LostDisplayHandler (*)(LostDisplayHandler);
  if (auto set = Xlib<SetHandler>("XSetIOErrorHandler")) set(handler);
}

}  // namespace pelmix
