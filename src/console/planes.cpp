/*
 * Moves the graphics under a window out to buffers and back. Saving takes all the memory first,
 * then copies and clears byte by byte, so a failed allocation leaves the planes as they were.
 * Restoring walks the same area with the same layout and then frees the buffers, so a second
 * restore does nothing.
 */
#include "console/planes.h"

#include <new>

#include "console/screen.h"
#include "text/exit.h"

namespace pelmix {
namespace {

constexpr Plane kPlanes[3] = {Plane::kBlue, Plane::kRed, Plane::kGreen};

std::size_t BufferIndex(const PlaneLayout& layout, int line, int byte) {
  return static_cast<std::size_t>(layout.stride * (line - layout.originLine) +
                                  (byte - layout.originByte));
}

void Release(PlaneBuffers& buffers) {
  buffers.blue.reset();
  buffers.red.reset();
  buffers.green.reset();
}

}  // namespace

std::uint8_t* PlaneBuffers::HeapAllocate(std::size_t bytes) {
  return new (std::nothrow) std::uint8_t[bytes];
}

void SavePlaneArea(Machine& m, PlaneBuffers& buffers, const PlaneArea& area,
                   const PlaneLayout& layout, std::uint8_t keptDots) {
  std::unique_ptr<std::uint8_t[]>* slots[3] = {&buffers.blue, &buffers.red, &buffers.green};
  for (auto* slot : slots) {
    slot->reset(buffers.allocate(layout.bytes));
    if (*slot == nullptr) {
      Release(buffers);
      HeapError();
    }
  }
  for (int y = area.firstLine; y <= area.lastLine; ++y) {
    for (int b = area.firstByte; b <= area.lastByte; ++b) {
      const std::size_t index = BufferIndex(layout, y, b);
      // Bit 7 is the leftmost dot, so keptDots 0xC0 leaves the two leftmost dots of the first
      // column standing.
      const std::uint8_t kept = b == area.firstByte ? keptDots : 0;
      for (int p = 0; p < 3; ++p) {
        std::uint8_t& byte = PlaneByte(m, kPlanes[p], kPlaneBytesPerLine * y + b);
        (*slots[p])[index] = byte;
        byte &= kept;
      }
    }
  }
}

void RestorePlaneArea(Machine& m, PlaneBuffers& buffers, const PlaneArea& area,
                      const PlaneLayout& layout) {
  if (!buffers.Present() || !buffers.red || !buffers.green) return;
  const std::uint8_t* saved[3] = {buffers.blue.get(), buffers.red.get(), buffers.green.get()};
  for (int y = area.firstLine; y <= area.lastLine; ++y) {
    for (int b = area.firstByte; b <= area.lastByte; ++b) {
      const std::size_t index = BufferIndex(layout, y, b);
      for (int p = 0; p < 3; ++p) {
        PlaneByte(m, kPlanes[p], kPlaneBytesPerLine * y + b) = saved[p][index];
      }
    }
  }
  Release(buffers);
}

}  // namespace pelmix
