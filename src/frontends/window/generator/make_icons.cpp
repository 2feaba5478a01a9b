// Makes the window's icons from a picture of the PC-9801's screen: a square around the menu,
// scaled down by averaging the dots each icon dot covers, as PNG files for the desktop's icon
// theme and as a table of RGBA bytes that the window sets as its own icon.
//   make_icons PICTURE.png OUT-DIR TABLE.cpp
// writes OUT-DIR/SIZE.png for each size.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kTableSize = 64;  // the window's own icon; the same as frontends/window/icon.h
// The square of the screen that the icons show: the menu window with the drawing about it.
constexpr int kCropLeft = 176, kCropTop = 72, kCropSide = 288;

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

bool Read(const char* path, Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) return false;
  png.format = PNG_FORMAT_RGBA;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

// The crop scaled to side x side: each icon dot the mean of the picture's dots it covers, in
// part or whole, weighted by the area covered.
Image Scaled(const Image& from, int side) {
  Image to;
  to.width = to.height = side;
  to.rgba.resize(static_cast<std::size_t>(side) * side * 4);
  const double step = static_cast<double>(kCropSide) / side;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      double sum[4] = {}, total = 0;
      const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
      for (int sy = static_cast<int>(y0); sy < y1 && sy < kCropSide; ++sy) {
        const double h = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = static_cast<int>(x0); sx < x1 && sx < kCropSide; ++sx) {
          const double w = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) * h;
          const std::size_t at =
              (static_cast<std::size_t>(kCropTop + sy) * from.width + kCropLeft + sx) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += w * from.rgba[at + c];
          total += w;
        }
      }
      for (int c = 0; c < 4; ++c) {
        to.rgba[(static_cast<std::size_t>(y) * side + x) * 4 + c] =
            static_cast<unsigned char>(sum[c] / total + 0.5);
      }
    }
  }
  return to;
}

bool Write(const std::string& path, const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
}

bool WriteTable(const char* path, const Image& image) {
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) return false;
  std::fprintf(f,
               "// Made by make_icons from the picture of the screen: the window's icon.\n"
               "#include \"frontends/window/icon.h\"\n\n"
               "const unsigned char pelmix::kWindowIconRgba[] = {");
  for (std::size_t i = 0; i < image.rgba.size(); ++i) {
    std::fprintf(f, "%s%u,", i % 16 == 0 ? "\n" : "", image.rgba[i]);
  }
  std::fprintf(f, "\n};\n");
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_icons PICTURE.png OUT-DIR TABLE.cpp\n");
    return 2;
  }
  Image screen;
  if (!Read(argv[1], screen) || screen.width < kCropLeft + kCropSide ||
      screen.height < kCropTop + kCropSide) {
    std::fprintf(stderr, "make_icons: %s: not a picture of the whole screen\n", argv[1]);
    return 1;
  }
  for (int side : kSizes) {
    const std::string path = std::string(argv[2]) + "/" + std::to_string(side) + ".png";
    if (!Write(path, Scaled(screen, side))) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (!WriteTable(argv[3], Scaled(screen, kTableSize))) {
    std::fprintf(stderr, "make_icons: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
