#include <gtest/gtest.h>

#include <cstdint>

#include "console/console.h"
#include "menu/menu.h"
#include "support/exits.h"
#include "text/exit.h"

namespace pelmix {
namespace {

using pelmix::testing::ExitCodeOf;
using pelmix::testing::ExitTrap;

constexpr Plane kPlanes[3] = {Plane::kBlue, Plane::kRed, Plane::kGreen};

// A different byte at every place of every plane, so that a misplaced copy shows.
std::uint8_t Pattern(int plane, int offset) {
  return static_cast<std::uint8_t>((offset * 7 + plane * 61 + offset / 80) | 1);
}

void FillPlanes(Machine& m) {
  for (int p = 0; p < 3; ++p) {
    for (int offset = 0; offset < kPlaneBytes; ++offset) {
      PlaneByte(m, kPlanes[p], offset) = Pattern(p, offset);
    }
  }
}

struct Rect {
  const char* name;
  int top, left, count;
  int FirstLine() const { return 16 * (top - 1) - 3; }
  int LastLine() const { return 16 * (top + count + 1) - 2; }
  bool Covers(int line, int byteColumn) const {
    return line >= FirstLine() && line <= LastLine() && byteColumn >= left - 1 &&
           byteColumn <= left + 32;
  }
};

class PlanesTest : public ::testing::TestWithParam<Rect> {};

TEST_P(PlanesTest, SavesClearsAndRestoresExactlyTheWindowRectangle) {
  const Rect r = GetParam();
  Machine m;
  FillPlanes(m);
  PlaneBuffers buffers;
  SavePlanes(m, buffers, r.top, r.left, r.count);
  ASSERT_TRUE(buffers.Present());

  const std::uint8_t* saved[3] = {buffers.blue.get(), buffers.red.get(), buffers.green.get()};
  for (int p = 0; p < 3; ++p) {
    for (int line = 0; line < 400; ++line) {
      for (int b = 0; b < 80; ++b) {
        const int offset = 80 * line + b;
        const std::uint8_t now = PlaneByte(m, kPlanes[p], offset);
        if (r.Covers(line, b)) {
          ASSERT_EQ(now, 0) << "plane " << p << " line " << line << " byte " << b;
          // Indexed by the line's number on the screen and the column within the window.
          ASSERT_EQ(saved[p][34 * line + (b + 1 - r.left)], Pattern(p, offset));
        } else {
          ASSERT_EQ(now, Pattern(p, offset)) << "plane " << p << " line " << line << " byte " << b;
        }
      }
    }
  }

  RestorePlanes(m, buffers, r.top, r.left, r.count);
  EXPECT_FALSE(buffers.Present());
  for (int p = 0; p < 3; ++p) {
    for (int offset = 0; offset < kPlaneBytes; ++offset) {
      ASSERT_EQ(PlaneByte(m, kPlanes[p], offset), Pattern(p, offset)) << offset;
    }
  }
}

// A window of ten entries; an empty catalogue (34 lines); the lowest and the rightmost window.
INSTANTIATE_TEST_SUITE_P(Windows, PlanesTest,
                         ::testing::Values(Rect{"TenEntries", 8, 24, 10},
                                           Rect{"EmptyCatalogue", 5, 6, 0},
                                           Rect{"LowestAndRightmost", 2, 44, 22},
                                           Rect{"TenEntriesAtLeftLimit17", 12, 17, 10}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(PlanesTest, EdgesOfTheRectangle) {
  Machine m;
  FillPlanes(m);
  PlaneBuffers buffers;
  const int top = 8, left = 24, count = 10;
  SavePlanes(m, buffers, top, left, count);
  auto blue = [&](int line, int column) {
    return PlaneByte(m, Plane::kBlue, 80 * line + column - 1);
  };
  // The three pixel lines above the top row are cleared; the last line of the bottom row is kept.
  EXPECT_EQ(blue(16 * (top - 1) - 3, left), 0);
  EXPECT_NE(blue(16 * (top - 1) - 4, left), 0);
  EXPECT_EQ(blue(16 * (top + count + 1) - 2, left + 33), 0);
  EXPECT_NE(blue(16 * (top + count + 1) - 1, left + 33), 0);
  // The window's blank last column keeps its graphics, as does the column left of the frame.
  EXPECT_NE(blue(16 * top, left + 34), 0);
  EXPECT_NE(blue(16 * top, left - 1), 0);
  RestorePlanes(m, buffers, top, left, count);
}

TEST(PlanesTest, MissingMemoryIsTheHeapError) {
  Machine m;
  FillPlanes(m);
  PlaneBuffers buffers;
  static int calls;
  calls = 0;
  // The third buffer cannot be had.
  buffers.allocate = [](std::size_t bytes) -> std::uint8_t* {
    return ++calls < 3 ? new std::uint8_t[bytes] : nullptr;
  };
  const ExitTrap trap;
  EXPECT_EQ(ExitCodeOf([&] { SavePlanes(m, buffers, 8, 24, 10); }),
            ExitCode(DosError::kHeapOverflow));
  EXPECT_FALSE(buffers.Present());
  EXPECT_EQ(PlaneByte(m, Plane::kBlue, 80 * 200 + 30), Pattern(0, 80 * 200 + 30));
}

TEST(PlanesTest, RestoreWithoutSaveChangesNothing) {
  Machine m;
  FillPlanes(m);
  PlaneBuffers buffers;
  RestorePlanes(m, buffers, 8, 24, 10);
  EXPECT_EQ(PlaneByte(m, Plane::kGreen, 80 * 150 + 30), Pattern(2, 80 * 150 + 30));
}

}  // namespace
}  // namespace pelmix
