#include <algorithm>
#include <new>

#include "menu/menu.h"
#include "text/exit.h"

namespace pelmix {
namespace {

constexpr int kPlaneLines = 400;
constexpr Plane kPlanes[3] = {Plane::kBlue, Plane::kRed, Plane::kGreen};

// The pixel lines and text columns under the window: from three lines above its top row to the
// last line but one of its bottom row, and its 34 columns without the blank last one. Lines
// are kept on the screen so that no call can reach outside the planes or the buffers.
struct Rectangle {
  int firstLine, lastLine, firstColumn, lastColumn;
};

Rectangle WindowRectangle(int top, int left, int count) {
  Rectangle r;
  r.firstLine = std::max(16 * (top - 1) - 3, 0);
  r.lastLine = std::min(16 * (top + count + 1) - 2, kPlaneLines - 1);
  r.firstColumn = std::max(left, 1);
  r.lastColumn = std::min(left + kPlaneBufferStride - 1, kScreenColumns);
  return r;
}

int BufferIndex(int line, int column, int left) {
  return kPlaneBufferStride * line + (column - left);
}

}  // namespace

std::uint8_t* PlaneBuffers::HeapAllocate(std::size_t bytes) {
  return new (std::nothrow) std::uint8_t[bytes];
}

void SavePlanes(Machine& m, PlaneBuffers& buffers, int top, int left, int count) {
  std::unique_ptr<std::uint8_t[]>* slots[3] = {&buffers.blue, &buffers.red, &buffers.green};
  for (auto* slot : slots) {
    slot->reset(buffers.allocate(kPlaneBufferBytes));
    if (*slot == nullptr) {
      buffers.blue.reset();
      buffers.red.reset();
      buffers.green.reset();
      HeapError();
    }
  }
  const Rectangle r = WindowRectangle(top, left, count);
  for (int y = r.firstLine; y <= r.lastLine; ++y) {
    for (int c = r.firstColumn; c <= r.lastColumn; ++c) {
      const int index = BufferIndex(y, c, left);
      for (int p = 0; p < 3; ++p) {
        std::uint8_t& byte = PlaneByte(m, kPlanes[p], 80 * y + (c - 1));
        (*slots[p])[static_cast<std::size_t>(index)] = byte;
        byte = 0;
      }
    }
  }
}

void RestorePlanes(Machine& m, PlaneBuffers& buffers, int top, int left, int count) {
  // Without a save there is nothing to put back.
  if (!buffers.Present() || !buffers.red || !buffers.green) return;
  const std::uint8_t* saved[3] = {buffers.blue.get(), buffers.red.get(), buffers.green.get()};
  const Rectangle r = WindowRectangle(top, left, count);
  for (int y = r.firstLine; y <= r.lastLine; ++y) {
    for (int c = r.firstColumn; c <= r.lastColumn; ++c) {
      const int index = BufferIndex(y, c, left);
      for (int p = 0; p < 3; ++p) {
        PlaneByte(m, kPlanes[p], 80 * y + (c - 1)) = saved[p][static_cast<std::size_t>(index)];
      }
    }
  }
  buffers.blue.reset();
  buffers.red.reset();
  buffers.green.reset();
}

}  // namespace pelmix
