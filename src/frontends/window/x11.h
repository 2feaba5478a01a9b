// What SDL leaves to the program on an X display, done through the Xlib that SDL loaded at run
// time: Pelmix links to nothing more, and on other displays (Wayland) these do nothing.
#pragma once

#include <SDL2/SDL_video.h>

namespace pelmix {

// Xlib's handler of a broken connection to the X server. It must not return, and nothing may
// talk to the server once it is called.
using LostDisplayHandler = int (*)(void* display);

// Sets the handler, in place of Xlib's own, which ends the process with exit(1) from inside
// whatever call found the connection broken.
void HandleLostX11Display(LostDisplayHandler handler);

// Takes the X server's errors (a request that failed) without ending the process, in place of
// Xlib's own handler, which calls exit(1) from inside whatever call read the error. They come
// late and need not be ours to mend: SDL's wake-up message, sent on a second connection, can
// reach the server after the window it names was closed, and the error is read while SDL shuts
// down. Called before SDL starts: SDL keeps the handler it finds and gives it back before it
// closes its connections, where such errors are read.
void TolerateX11Errors();

// The size that the X server gives the window; false where the window is not an X window.
bool X11WindowSize(SDL_Window* window, int& width, int& height);

}  // namespace pelmix
