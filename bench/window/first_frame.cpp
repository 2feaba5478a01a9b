// first_frame X Y W H: waits until that rectangle of the X screen shows one colour (the last
// program's window gone), prints "ready", then watches it and, once it shows more than one
// colour, prints the CLOCK_MONOTONIC time in seconds; exits 1 after 20 s without. For
// bench/window_xvfb.py.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool ShowsMoreThanOneColour(XImage* image) {
  const unsigned long first = XGetPixel(image, 0, 0);
  for (int y = 0; y < image->height; y += 2) {
    for (int x = 0; x < image->width; x += 2) {
      if (XGetPixel(image, x, y) != first) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
  const auto w = static_cast<unsigned>(std::atoi(argv[3]));
  const auto h = static_cast<unsigned>(std::atoi(argv[4]));
  const Window root = DefaultRootWindow(display);
  auto shown = [&] {
    XImage* image = XGetImage(display, root, x, y, w, h, AllPlanes, ZPixmap);
    const bool more = image != nullptr && ShowsMoreThanOneColour(image);
    if (image != nullptr) XDestroyImage(image);
    return more;
  };
  const timespec pause{0, 500000};
  for (double end = Now() + 5; shown(); nanosleep(&pause, nullptr)) {
    if (Now() > end) return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (double end = Now() + 20; Now() < end; nanosleep(&pause, nullptr)) {
    if (shown()) {
      std::printf("%.6f\n", Now());
      return 0;
    }
  }
  return 1;
}
