#include <algorithm>

#include "menu/menu.h"

namespace pelmix {
namespace {

constexpr int kPlaneLines = 400;

// The pixel lines and byte columns under the window: from three lines above its top row to the
// last line but one of its bottom row, and its 34 columns without the blank last one. Lines
// are kept on the screen so that no call can reach outside the planes or the buffers.
PlaneArea WindowArea(int top, int left, int count) {
  PlaneArea area;
  area.firstLine = std::max(16 * (top - 1) - 3, 0);
  area.lastLine = std::min(16 * (top + count + 1) - 2, kPlaneLines - 1);
  area.firstByte = std::max(left, 1) - 1;
  area.lastByte = std::min(left + kPlaneBufferStride - 1, kScreenColumns) - 1;
  return area;
}

// Each buffer is indexed by the line's number on the screen and the column within the window.
PlaneLayout WindowLayout(int left) { return {kPlaneBufferBytes, kPlaneBufferStride, 0, left - 1}; }

}  // namespace

void SavePlanes(Machine& m, PlaneBuffers& buffers, int top, int left, int count) {
  SavePlaneArea(m, buffers, WindowArea(top, left, count), WindowLayout(left));
}

void RestorePlanes(Machine& m, PlaneBuffers& buffers, int top, int left, int count) {
  RestorePlaneArea(m, buffers, WindowArea(top, left, count), WindowLayout(left));
}

}  // namespace pelmix
