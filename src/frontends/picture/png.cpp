/*
 * Saves a picture as a palette PNG and reads PNGs from a file or from memory, through libpng. Both
 * ways of reading end in ReadPng, which differs only in where the bytes come from. When libpng
 * fails, OnPngError stores the message in the PngErrors of the running function and jumps back to
 * its setjmp, where the libpng structures are freed and the message goes to the caller.
 */
#include "frontends/picture/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace pelmix {
namespace {

// libpng reports errors by longjmp; the message is kept for the caller.
struct PngErrors {
  std::string message;
};

// libpng does not allow an error handler to return, hence the jump. The text is copied first, so
// that it is still there after the structures are destroyed.
void OnPngError(png_structp png, png_const_charp message) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  if (errors != nullptr) errors->message = message;
  png_longjmp(png, 1);
}

// Being set at all, this keeps libpng from printing warnings to standard error, as it does by
// default.
void OnPngWarning(png_structp, png_const_charp) {}

struct FileCloser {
  // The result of fclose is dropped, which suits files that were only read and writes that have
  // already failed.
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The widest and tallest picture read; anything beyond the screen is cropped anyway, and the
// limits keep a hostile file from asking for unbounded memory.
constexpr png_uint_32 kMaxSide = 16384;
// Counts dots, not bytes: at 4 bytes a dot, 4,194,304 dots take 16 MiB.
constexpr std::size_t kMaxInterlacedDots = std::size_t{2048} * 2048;

}  // namespace

bool WritePicturePng(const std::string& path, const Picture& picture, std::string& error) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  PngErrors errors;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    // libpng accepts null pointers here, so one call covers both failures.
    png_destroy_write_struct(&png, &info);
    error = "out of memory";
    return false;
  }
  // Nothing with a destructor may live between setjmp and the calls that can longjmp.
  std::vector<png_bytep> rows(kPictureHeight);
  std::array<png_color, 8> palette{};
  for (int c = 0; c < 8; ++c) {
    const auto rgb = ColourRgb(c);
    // A dot's value is its index in the palette, so the picture's bytes go out as they are. Entry
    // 3, for example, is 255, 0, 255.
    palette[c] = png_color{rgb[0], rgb[1], rgb[2]};
  }
  for (int y = 0; y < kPictureHeight; ++y) {
    // The rows point straight into the picture, without a copy. libpng wants non-const pointers
    // but only reads through them when writing.
    rows[y] = const_cast<png_bytep>(&picture[static_cast<std::size_t>(y) * kPictureWidth]);
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = errors.message.empty() ? "cannot write the picture" : errors.message;
    return false;
  }
  png_init_io(png, file.get());
  // Eight bits an index, though three would do, because Picture holds one byte a dot.
  png_set_IHDR(png, info, kPictureWidth, kPictureHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), 8);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::FILE* f = file.release();
  if (std::ferror(f) != 0 || std::fclose(f) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

namespace {

// A PNG already read into memory, for libpng to read from.
struct MemoryReader {
  // Not owned: the caller's bytes must stay in place until ReadPng returns.
  std::string_view data;
  std::size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t size) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // Since at never passes the size, the subtraction cannot wrap. With 10 bytes, at = 8 and 4
  // wanted, 4 > 2 ends in png_error, which does not return, so nothing is copied.
  if (size > reader->data.size() - reader->at) png_error(png, "Read Error");  // as from a file
  std::memcpy(out, reader->data.data() + reader->at, size);
  reader->at += size;
}

// Reads from file, or from memory when file is nullptr.
bool ReadPng(std::FILE* file, MemoryReader* memory, Picture& picture, std::string& error) {
  // Black from the start, so a picture smaller than the screen needs no separate padding.
  picture.fill(0);
  PngErrors errors;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "out of memory";
    return false;
  }
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    picture.fill(0);
    error = errors.message.empty() ? "not a readable PNG file" : errors.message;
    return false;
  }
  if (file != nullptr) {
    png_init_io(png, file);
  } else {
    png_set_read_fn(png, memory, ReadFromMemory);
  }
  // Must come before png_read_info, which checks the header's size against these limits.
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // Every kind of PNG as 8-bit red, green, blue and alpha.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  // Adds an opaque alpha only where the PNG has none. From here each dot has 4 bytes, which stride
  // and the conversion below rely on.
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Has to be called before png_read_update_info. It gives 7 passes for an interlaced PNG and 1
  // otherwise.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  // Plain rows come from top to bottom, so reading can stop after 400 of, say, 1000. Interlaced
  // passes go over the whole height again and again, so all rows must be kept.
  const png_uint_32 keptRows = passes > 1 ? height : std::min<png_uint_32>(height, kPictureHeight);
  // The side limit alone would allow 16384 x 16384 here. 3000 x 2000 is 6,000,000 dots and is
  // refused, with the jump back to setjmp above.
  if (passes > 1 && static_cast<std::size_t>(width) * height > kMaxInterlacedDots) {
    png_error(png, "interlaced picture too large");
  }
  pixels.resize(stride * keptRows);
  rows.resize(keptRows);
  for (png_uint_32 y = 0; y < keptRows; ++y) rows[y] = pixels.data() + stride * y;
  if (passes > 1) {
    png_read_image(png, rows.data());
  } else {
    for (png_uint_32 y = 0; y < keptRows; ++y) png_read_row(png, rows[y], nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  const png_uint_32 shownRows = std::min<png_uint_32>(keptRows, kPictureHeight);
  const png_uint_32 shownColumns = std::min<png_uint_32>(width, kPictureWidth);
  for (png_uint_32 y = 0; y < shownRows; ++y) {
    for (png_uint_32 x = 0; x < shownColumns; ++x) {
      const png_byte* p = rows[y] + 4 * x;
      const int alpha = p[3];
      // Weighting by alpha blends the dot with black before the threshold of 128: white shows with
      // alpha 128 but turns black with alpha 127.
      picture[static_cast<std::size_t>(y) * kPictureWidth + x] = static_cast<std::uint8_t>(
          NearestColour(p[0] * alpha / 255, p[1] * alpha / 255, p[2] * alpha / 255));
    }
  }
  return true;
}

}  // namespace

bool ReadPicturePng(const std::string& path, Picture& picture, std::string& error) {
  // Needed here because a file that cannot be opened returns before ReadPng clears the picture.
  picture.fill(0);
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  return ReadPng(file.get(), nullptr, picture, error);
}

bool ReadPicturePngData(std::string_view data, Picture& picture, std::string& error) {
  MemoryReader reader{data};
  return ReadPng(nullptr, &reader, picture, error);
}

}  // namespace pelmix
