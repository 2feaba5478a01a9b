#include "catalogue/paths.h"

#include <gtest/gtest.h>

namespace pelmix {
namespace {

TEST(ParentPath, CutsTheLastLevel) {
  EXPECT_EQ(ParentPath("A\\B\\"), "A\\");
  EXPECT_EQ(ParentPath("A\\B\\C\\"), "A\\B\\");
  EXPECT_EQ(ParentPath("A\\"), "");
  EXPECT_EQ(ParentPath(""), "");
}

// A "\" that is the second byte of a double-byte character belongs to a name: going up from
// such a directory lists its real parent.
TEST(ParentPath, CutsByCharacters) {
  const std::string so = Bytes({0x83, 0x5C}), hyo = Bytes({0x95, 0x5C});
  EXPECT_EQ(ParentPath("A\\" + hyo + "B\\"), "A\\");
  EXPECT_EQ(ParentPath("A\\" + so + "\\"), "A\\");
  EXPECT_EQ(ParentPath(so + "\\"), "");
  EXPECT_EQ(ParentPath(so + "\\" + hyo + so + "\\"), so + "\\");
}

}  // namespace
}  // namespace pelmix
