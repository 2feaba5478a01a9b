// The graphics under a window: an area of the three planes saved into buffers and cleared while
// the window is open, and put back when it closes. The menu and the section window each have
// their own area and buffer layout; the copying, clearing and the memory are the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "console/machine.h"

namespace pelmix {

// An area of the planes: pixel lines firstLine to lastLine and, in each, byte columns firstByte
// to lastByte, all included.
struct PlaneArea {
  int firstLine = 0, lastLine = -1;
  int firstByte = 0, lastByte = -1;
};

// How a window keeps its area: each plane's buffer holds `bytes`, and the byte of line y and
// byte column b lies at stride * (y - originLine) + (b - originByte).
struct PlaneLayout {
  std::size_t bytes = 0;
  int stride = 0;
  int originLine = 0, originByte = 0;
};

// The saved graphics of one window: one buffer per plane, present only from SavePlaneArea to
// RestorePlaneArea. `allocate` gives the memory (nullptr when there is none).
struct PlaneBuffers {
  using Allocator = std::uint8_t* (*)(std::size_t bytes);
  static std::uint8_t* HeapAllocate(std::size_t bytes);

  std::unique_ptr<std::uint8_t[]> blue, red, green;
  Allocator allocate = HeapAllocate;

  bool Present() const { return blue != nullptr; }
};

// Takes the three buffers, copies the area of the blue, red and green planes into them and
// clears it, but for the dots of its first byte column that keptDots marks; ends with the heap
// error, holding no buffer, when the memory cannot be had.
void SavePlaneArea(Machine& m, PlaneBuffers& buffers, const PlaneArea& area,
                   const PlaneLayout& layout, std::uint8_t keptDots = 0);
// Puts the saved bytes back and releases the buffers; needs the same area and layout. Without
// a save there is nothing to put back.
void RestorePlaneArea(Machine& m, PlaneBuffers& buffers, const PlaneArea& area,
                      const PlaneLayout& layout);

}  // namespace pelmix
