// Golden pictures: PNG files in tests/golden/pictures/, made by the program itself and looked
// at, then compared dot for dot. With PELMIX_UPDATE_GOLDEN=1 the test writes the file instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "frontends/picture/picture.h"
#include "frontends/picture/png.h"

namespace pelmix::testing {

inline const std::string kPictureDir = std::string(PELMIX_SOURCE_DIR) + "/tests/golden/pictures/";

// Compares the picture with the golden one of that name; the picture made is kept for a look
// when they differ.
inline void ExpectGoldenPicture(const Picture& picture, const std::string& name) {
  const std::string path = kPictureDir + name + ".png";
  std::string error;
  const char* update = std::getenv("PELMIX_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    ASSERT_TRUE(WritePicturePng(path, picture, error)) << error;
    return;
  }
  auto golden = std::make_unique<Picture>();
  ASSERT_TRUE(ReadPicturePng(path, *golden, error)) << path << ": " << error;
  if (*golden == picture) return;
  int differing = 0, firstX = -1, firstY = -1;
  for (int i = 0; i < kPictureWidth * kPictureHeight; ++i) {
    if ((*golden)[i] == picture[i]) continue;
    if (differing++ == 0) {
      firstX = i % kPictureWidth;
      firstY = i / kPictureWidth;
    }
  }
  const std::string actual = ::testing::TempDir() + name + ".actual.png";
  WritePicturePng(actual, picture, error);
  ADD_FAILURE() << name << ": " << differing << " dots differ, the first at (" << firstX << ", "
                << firstY << "); the picture made is " << actual;
}

// The same for a PNG file that a program wrote.
inline void ExpectGoldenPictureFile(const std::string& path, const std::string& name) {
  auto picture = std::make_unique<Picture>();
  std::string error;
  ASSERT_TRUE(ReadPicturePng(path, *picture, error)) << path << ": " << error;
  ExpectGoldenPicture(*picture, name);
}

}  // namespace pelmix::testing
