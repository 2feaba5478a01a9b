// The picture library of a build without libpng or GNU Unifont: the picture commands of
// pelmix-script then end with the reason below, and nothing draws a character.
#include "frontends/picture/font.h"
#include "frontends/picture/png.h"

namespace pelmix {
namespace {

constexpr unsigned char kNoDots[kGlyphRows * 2] = {};
constexpr const char* kWithoutPictures =
    "this program was built without pictures (no libpng or Unifont at build time)";

}  // namespace

GlyphBitmap OneByteGlyph(std::uint8_t) { return GlyphBitmap{8, kNoDots}; }

GlyphBitmap DoubleByteGlyph(std::uint8_t, std::uint8_t) { return GlyphBitmap{16, kNoDots}; }

bool WritePicturePng(const std::string&, const Picture&, std::string& error) {
  error = kWithoutPictures;
  return false;
}

bool ReadPicturePng(const std::string&, Picture& picture, std::string& error) {
  picture.fill(0);
  error = kWithoutPictures;
  return false;
}

bool ReadPicturePngData(std::string_view, Picture& picture, std::string& error) {
  picture.fill(0);
  error = kWithoutPictures;
  return false;
}

}  // namespace pelmix
