// Pictures as PNG files (libpng).
#pragma once

#include <string>
#include <string_view>

#include "frontends/picture/picture.h"

namespace pelmix {

// Writes the picture as a PNG of the eight colours. On failure returns false with the reason.
bool WritePicturePng(const std::string& path, const Picture& picture, std::string& error);

// Reads a PNG of any kind into a picture: each dot becomes the nearest of the eight colours
// (a transparent dot shows black); a picture of another size stands at the top left, cropped,
// or padded with black. On failure returns false with the reason, and the picture is black.
bool ReadPicturePng(const std::string& path, Picture& picture, std::string& error);
// The same for a PNG file already read into memory.
bool ReadPicturePngData(std::string_view data, Picture& picture, std::string& error);

}  // namespace pelmix
