// The reference programs of bench/window_xvfb.py: the least an SDL2 program does to show a
// 640 x 400 picture in a window and follow the pointer over it.
//   minimal texture  presents one 640 x 400 texture with SDL's default renderer (first frame)
//   minimal surface  a window surface with no renderer behind it; each pointer move sends only
//                    the 16 x 16 squares it changed (work per move)
#include <SDL2/SDL.h>

#include <cstring>

namespace {

constexpr int kWidth = 640, kHeight = 400, kSquare = 16;

Uint32 Pattern(int x, int y) { return ((x / 8 + y / 16) % 2) != 0 ? 0xFF0000FFu : 0xFFFFFF00u; }

int Texture(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return 1;
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  void* pixels = nullptr;
  int pitch = 0;
  if (texture == nullptr || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return 1;
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(pixels) + y * pitch);
    for (int x = 0; x < kWidth; ++x) row[x] = Pattern(x, y);
  }
  SDL_UnlockTexture(texture);
  SDL_Event e;
  for (;;) {
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    do {
      if (SDL_WaitEvent(&e) == 0 || e.type == SDL_QUIT) return 0;
    } while (e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_EXPOSED);
  }
}

// Draws the picture, or the pointer's square, into the rectangle r of the surface.
void Fill(SDL_Surface* s, const SDL_Rect& r, int pointerX, int pointerY) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch);
    for (int x = r.x; x < r.x + r.w; ++x) {
      const bool pointer =
          x >= pointerX && x < pointerX + kSquare && y >= pointerY && y < pointerY + kSquare;
      row[x] = pointer ? 0xFFFFFFFFu : Pattern(x, y);
    }
  }
}

SDL_Rect Clipped(int x, int y) {
  SDL_Rect r{x, y, kSquare, kSquare};
  const SDL_Rect all{0, 0, kWidth, kHeight};
  SDL_Rect out{0, 0, 0, 0};
  SDL_IntersectRect(&r, &all, &out);
  return out;
}

int Surface(SDL_Window* window) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (s == nullptr || s->format->BytesPerPixel != 4) return 1;
  int px = -kSquare, py = -kSquare;
  const SDL_Rect all{0, 0, kWidth, kHeight};
  Fill(s, all, px, py);
  SDL_UpdateWindowSurface(window);
  SDL_Event e;
  while (SDL_WaitEvent(&e) != 0 && e.type != SDL_QUIT) {
    if (e.type == SDL_MOUSEMOTION) {
      SDL_Rect changed[2] = {Clipped(px, py), Clipped(e.motion.x, e.motion.y)};
      px = e.motion.x;
      py = e.motion.y;
      for (const SDL_Rect& r : changed) Fill(s, r, px, py);
      SDL_UpdateWindowSurfaceRects(window, changed, 2);
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
      Fill(s, all, px, py);
      SDL_UpdateWindowSurface(window);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool surface = argc > 1 && std::strcmp(argv[1], "surface") == 0;
  if (surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kWidth, kHeight, 0);
  if (window == nullptr) return 1;
  SDL_ShowCursor(SDL_DISABLE);
  const int code = surface ? Surface(window) : Texture(window);
  SDL_Quit();
  return code;
}
