// The window's own icon, made at build time from the picture of the screen
// (generator/make_icons.cpp): 64 x 64 dots of red, green, blue and alpha bytes.
#pragma once

namespace pelmix {

inline constexpr int kWindowIconSize = 64;
extern const unsigned char kWindowIconRgba[];

}  // namespace pelmix
