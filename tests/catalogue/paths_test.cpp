#include "catalogue/paths.h"

#include <gtest/gtest.h>

namespace pelmix {
namespace {

TEST(ParentPath, CutsTheLastLevel) {
  EXPECT_EQ(ParentPath("A\\B\\"), "A\\");
  EXPECT_EQ(ParentPath("A\\B\\C\\"), "A\\B\\");
  EXPECT_EQ(ParentPath("A\\"), "");
  EXPECT_EQ(ParentPath(""), "");
  // Bytes only: the "\" inside 0x95 0x5C counts as a separator.
  EXPECT_EQ(ParentPath("A\\" + Bytes({0x95, 0x5C}) + "B\\"), "A\\" + Bytes({0x95, 0x5C}));
}

}  // namespace
}  // namespace pelmix
