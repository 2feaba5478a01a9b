// Texts in constant expressions, where every byte of the storage must be set.
#include "text/fixed_text.h"

#include <gtest/gtest.h>

namespace pelmix {
namespace {

constexpr Text<8> kShort = "abc";
constexpr Text<3> kCut = "abcdef";
constexpr Text<4> kEmpty;

constexpr LongText CopiedAndJoined() {
  Text<4> a = "ab";
  Text<4> b = a;  // copies the unused bytes as well
  Text<4> c;
  c = b;
  c += "cdef";
  return a + c;
}

static_assert(kShort == "abc" && kCut == "abc" && kEmpty.empty());
static_assert(CopiedAndJoined() == "ababcd");

TEST(Text, HoldsItsValueInConstantExpressions) {
  EXPECT_EQ(kShort.view(), "abc");
  EXPECT_EQ(kCut.view(), "abc");
  EXPECT_EQ(CopiedAndJoined().view(), "ababcd");
}

}  // namespace
}  // namespace pelmix
