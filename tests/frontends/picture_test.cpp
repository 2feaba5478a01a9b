// The PC-9801's picture of the machine: its font, the picture function against golden pictures,
// and pictures as PNG files.
#include "frontends/picture/picture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontends/picture/font.h"
#include "frontends/picture/png.h"
#include "frontends/script/script.h"
#include "support/golden_picture.h"

namespace pelmix {
namespace {

using testing::ExpectGoldenPicture;

// ---- the font ---------------------------------------------------------------------------------

bool HasInk(const GlyphBitmap& g, int fromX, int toX) {
  for (int y = 0; y < kGlyphRows; ++y) {
    for (int x = fromX; x <= toX; ++x) {
      if (g.Dot(x, y)) return true;
    }
  }
  return false;
}

bool SameGlyph(const GlyphBitmap& a, const GlyphBitmap& b) {
  if (a.width != b.width) return false;
  for (int y = 0; y < kGlyphRows; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.Dot(x, y) != b.Dot(x, y)) return false;
    }
  }
  return true;
}

TEST(Font, EveryGlyphIsAsWideAsItsCells) {
  for (int code = 0; code < 256; ++code) {
    ASSERT_EQ(OneByteGlyph(static_cast<std::uint8_t>(code)).width, 8) << code;
  }
  auto m = std::make_unique<Machine>();
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      MoveCursor(*m, 1, 1);
      WriteText(*m, std::string_view(bytes, 2));
      const CellKind kind = CellAt(*m, 1, 1).kind;
      if (kind != CellKind::kNarrowPair && kind != CellKind::kLeftHalf) continue;
      const int cells = kind == CellKind::kNarrowPair ? 1 : 2;
      ASSERT_EQ(
          DoubleByteGlyph(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)).width,
          8 * cells)
          << std::hex << lead << trail;
    }
  }
}

TEST(Font, EachWidthMismatchHasItsRule) {
  // Unifont's own 16-dot glyph, across both cells.
  const GlyphBitmap a = DoubleByteGlyph(0x82, 0xA0);
  EXPECT_TRUE(HasInk(a, 0, 3) && HasInk(a, 12, 15));
  // An 8-dot glyph in two cells is centred: × stays off the outer quarters.
  const GlyphBitmap times = DoubleByteGlyph(0x81, 0x7E);
  EXPECT_TRUE(HasInk(times, 4, 7) && HasInk(times, 8, 11));
  EXPECT_FALSE(HasInk(times, 0, 3) || HasInk(times, 12, 15));
  // Box drawing in two cells keeps its line in the left cell and its arm's continuation in the
  // right one, as the one-cell frame codes draw them, so that frames join.
  EXPECT_TRUE(SameGlyph(DoubleByteGlyph(0x84, 0xA1), DoubleByteGlyph(0x86, 0xAE)));  // ┌
  const GlyphBitmap corner = DoubleByteGlyph(0x84, 0xA1);
  const GlyphBitmap line = DoubleByteGlyph(0x86, 0x43);  // one-cell ─
  for (int y = 0; y < kGlyphRows; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(corner.Dot(8 + x, y), line.Dot(x, y)) << x << " " << y;
  }
  EXPECT_FALSE(HasInk(DoubleByteGlyph(0x84, 0xA2), 8, 15));  // ┐ has no right arm
  // A 16-dot glyph of a one-cell code is fitted into 8 dots, its last column blank: the title
  // marks, a one-cell voiced kana, the one-byte kanji.
  for (unsigned code : {0x8698u, 0x8699u, 0x85E4u, 0xF1u, 0xF5u}) {
    const GlyphBitmap g = code < 0x100 ? OneByteGlyph(static_cast<std::uint8_t>(code))
                                       : DoubleByteGlyph(code >> 8, code & 0xFF);
    EXPECT_TRUE(HasInk(g, 0, 3) && HasInk(g, 4, 6)) << std::hex << code;
    EXPECT_FALSE(HasInk(g, 7, 7)) << std::hex << code;
  }
  EXPECT_FALSE(SameGlyph(DoubleByteGlyph(0x86, 0x98), DoubleByteGlyph(0x86, 0x99)));
  // The control pictures are drawn, each its own.
  EXPECT_TRUE(HasInk(OneByteGlyph(0x01), 0, 7));
  EXPECT_FALSE(SameGlyph(OneByteGlyph(0x01), OneByteGlyph(0x02)));
  // No character, or none in Unifont (a user-defined code): the visible placeholder.
  const GlyphBitmap none = DoubleByteGlyph(0x82, 0x20);
  EXPECT_TRUE(HasInk(none, 0, 15));
  EXPECT_TRUE(SameGlyph(DoubleByteGlyph(0xF0, 0x40), none));
  EXPECT_TRUE(SameGlyph(DoubleByteGlyph(0x40, 0x40), none));
  EXPECT_TRUE(HasInk(DoubleByteGlyph(0x85, 0x7F), 0, 7));
  EXPECT_FALSE(HasInk(OneByteGlyph(' '), 0, 7));
}

// ---- golden pictures --------------------------------------------------------------------------

class PictureFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleStartup(m);
    SetCursorMode(m, 2);  // as the system leaves it
  }

  Picture& Draw(bool blinkOn = true) {
    DrawPicture(SourceOf(m), blinkOn, *picture);
    return *picture;
  }
  void At(int column, int row, const std::string& text, int colour = 7, bool reverse = false,
          bool underline = false) {
    MoveCursor(m, column, row);
    SetTextColor(m, colour);
    SetReverse(m, reverse ? 0x200 : 0);
    SetUnderline(m, underline ? 0x400 : 0);
    WriteText(m, text);
  }
  void Pattern() {
    for (int p = 0; p < 3; ++p) {
      for (int o = 0; o < kPlaneBytes; ++o) m.planes.bytes[p][o] = script::PatternByte(Plane(p), o);
    }
  }
  // Clears the planes under text columns first-last of pixel lines top-bottom.
  void ClearPlanes(int top, int bottom, int first, int last) {
    for (int y = top; y <= bottom; ++y) {
      for (int c = first; c <= last; ++c) {
        for (auto& plane : m.planes.bytes) plane[y * 80 + c - 1] = 0;
      }
    }
  }
  void ShowPointer(int x, int y) {
    MouseInit(m);
    MouseSetPointer(m);
    MouseSetPosition(m, x, y);
    MouseShow(m);
  }

  Machine m;
  std::unique_ptr<Picture> picture = std::make_unique<Picture>();
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(PictureFixture, MenuOverThePlanesPattern) {
  // A menu window as the menu draws it at top row 8, left column 20, three entries: the
  // graphics under it cleared, frame codes, the title in its marks, a directory entry, an
  // underlined row, the highlighted row, and the pointer on it.
  Pattern();
  ClearPlanes(16 * 7 - 3, 16 * 12 - 2, 20, 53);
  const std::string h = "\x86\x43", v = "\x86\x45";
  At(20, 8, "\x86\x4F" + Repeat(h, 32) + "\x86\x53", 7);
  At(22, 8, "\x86\x98MENU\x86\x99", 15);
  At(20, 9, v + "\x85\xA3" + "DRAW    " + "\x90\x7D\x8C\x60" + std::string(19, ' ') + v, 7);
  At(20, 10, "\x86\x60", 7);
  At(21, 10, " GRID    grid paper" + std::string(13, ' '), 5, true);
  At(53, 10, v, 7);
  At(20, 11, v, 7);
  At(21, 11, " CIRCLE  circles" + std::string(16, ' '), 6, false, true);
  At(53, 11, v, 7);
  At(20, 12, "\x86\x57" + Repeat(h, 32) + "\x86\x5B", 7);
  ShowPointer(8 * 30 + 3, 16 * 9 + 7);
  ExpectGoldenPicture(Draw(), "menu");
}

TEST_F(PictureFixture, SectionWindowWithACalculatorSheet) {
  // A note in its frame (colour 5) over filled planes, its text in 14, an input value in 15 with
  // the text cursor on it, the label over the bottom line.
  for (int p = 0; p < 3; ++p)
    m.planes.bytes[p].fill(static_cast<std::uint8_t>(0x0F << (p * 2) | 0x81));
  ClearPlanes(16 * 5 - 3, 16 * 10 - 2, 16, 40);
  At(16, 6,
     "\x86\x4F\x86\x43\x81\x73\x8C\x76\x8E\x5A\x81\x74" + Repeat("\x86\x43", 14) + "\x86\x53", 5);
  At(16, 7, "\x86\x45", 5);
  At(17, 7, " \x94\xBC\x8C\x61  r   " + std::string(12, ' '), 14);
  At(40, 7, "\x86\x45", 5);
  At(16, 8, "\x86\x45", 5);
  At(17, 8, " area    A           ", 14);
  At(40, 8, "\x86\x45", 5);
  At(16, 9, "\x86\x57" + Repeat("\x86\x43", 17) + "[R:\x95\xC2]\x86\x5B", 5);
  At(17, 9, "<Tallivox>", 5);
  At(24, 7, "   ", 15);
  At(24, 7, "12.5", 15);
  At(26, 8, "490.8739", 14);
  SetWindow(m, 16, 6, 40, 9);
  MoveCursor(m, 9, 2);
  SetCursorMode(m, 3);
  ExpectGoldenPicture(Draw(), "sheet");
}

TEST_F(PictureFixture, EdgesAttributesAndTheFunctionKeyLine) {
  for (int p = 0; p < 3; ++p) m.planes.bytes[p].fill(p == 1 ? 0xFF : 0x00);  // red
  At(79, 2, "\x82\xA0", 15);  // a two-cell character in the last two columns
  At(80, 3, "\x82\xA2", 14);  // starts in the last column: blank there, then the next row
  At(1, 6, "reverse", 7, true);
  At(10, 6, "underline", 3, false, true);
  At(21, 6, "both", 2, true, true);
  At(27, 6, "\x82\xA0\x82\xA2", 6, true);  // two-cell characters in reverse
  At(1, 8, "colour 8-15:");
  for (int c = 8; c <= 15; ++c) At(14 + 2 * (c - 8), 8, "#", c);
  At(32, 8, "black", 0);
  // One-byte graphic codes, each written alone (most of them are lead bytes), half-width
  // katakana, NEC's row 9 and a one-cell voiced kana of row 10.
  At(1, 10, "");
  for (char b : std::string("\x01\x1B\x1C\xF1\xF7\x80\x87\x8F\x98\xE4\xE8\xFC")) {
    WriteText(m, std::string(1, b));
  }
  WriteText(m, " \xB1\xDF \x85\x40\x85\xE4");
  At(1, 11, "\x86\xA2\x86\xA2\x86\xB2\x84\x9F\x84\xA2 \x81\x7E\x83\xBF\x8A\x6D \x82\x20", 7);
  At(1, 12, "");
  SetTextColor(m, 0x107);
  WriteText(m, "blinking");
  SetFunctionKeyLine(m, true);
  ExpectGoldenPicture(Draw(), "edges");

  // In the other blink phase the blinking text is gone, the rest stays.
  Picture on = *picture;
  const Picture& off = Draw(false);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kPictureWidth + x;
      const bool blinking = y / 16 == 11 && x < 64;
      if (blinking) {
        EXPECT_EQ(off[i], 2) << x << " " << y;  // the red planes show through
      } else {
        ASSERT_EQ(off[i], on[i]) << x << " " << y;
      }
    }
  }
}

TEST_F(PictureFixture, TheCursorBlinksAndShowsOnlyWhenShown) {
  At(5, 5, "x");
  SetCursorMode(m, 2);
  const Picture hidden = Draw();
  SetCursorMode(m, 3);
  MoveCursor(m, 5, 5);
  EXPECT_EQ(Draw(false), hidden);
  const Picture& shown = Draw(true);
  int changed = 0;
  for (int i = 0; i < kPictureWidth * kPictureHeight; ++i) {
    if (shown[i] != hidden[i]) {
      ++changed;
      ASSERT_EQ(i / kPictureWidth / 16, 4);
      ASSERT_EQ(i % kPictureWidth / 8, 4);
    }
  }
  EXPECT_GT(changed, 0);
}

TEST_F(PictureFixture, BlankCellsLetThePlanesThrough) {
  Pattern();
  std::array<std::array<std::uint8_t, kPlaneBytes>, 3> back{};
  PictureToPlanes(Draw(), back);
  EXPECT_EQ(back, m.planes.bytes);
}

TEST_F(PictureFixture, ThePointerIsTheSameInBothConventionsAndClippedAtTheEdges) {
  Pattern();
  Picture none = Draw();
  ShowPointer(100, 100);
  const Picture perButton = Draw();
  m.mouse.installedDriverIsPerButton = false;
  ShowPointer(100, 100);
  EXPECT_FALSE(m.mouse.perButtonDriver);
  EXPECT_EQ(Draw(), perButton);
  // Its tip is white; the dots beside the arrow keep the graphics.
  EXPECT_EQ(perButton[100 * kPictureWidth + 100], 7);
  EXPECT_EQ(perButton[100 * kPictureWidth + 101], none[100 * kPictureWidth + 101]);
  MouseSetPosition(m, 639, 399);
  const Picture& corner = Draw();
  EXPECT_EQ(corner[399 * kPictureWidth + 639], 7);
  none[399 * kPictureWidth + 639] = 7;
  EXPECT_EQ(corner, none);
}

// ---- PNG files ----------------------------------------------------------------------------------

// Writes an RGBA PNG of any size, dot (x, y) from colourAt.
template <typename F>
void WriteRgbaPng(const std::string& path, int width, int height, F colourAt) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::array<png_byte, 4> rgba = colourAt(x, y);
      std::copy(rgba.begin(), rgba.end(), row.begin() + 4 * x);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

TEST(PicturePng, WrittenPicturesReadBackTheSame) {
  auto picture = std::make_unique<Picture>();
  for (int i = 0; i < kPictureWidth * kPictureHeight; ++i) (*picture)[i] = (i * 7 + i / 640) % 8;
  const std::string path = ::testing::TempDir() + "round-trip.png";
  std::string error;
  ASSERT_TRUE(WritePicturePng(path, *picture, error)) << error;
  auto back = std::make_unique<Picture>();
  ASSERT_TRUE(ReadPicturePng(path, *back, error)) << error;
  EXPECT_EQ(*back, *picture);
  EXPECT_FALSE(WritePicturePng("/nonexistent/dir/x.png", *picture, error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST(PicturePng, OtherPicturesTakeTheNearestColoursAtTheTopLeft) {
  // Wider and shorter than the screen: cropped at the right, padded with black below; a
  // transparent dot is black.
  const std::string path = ::testing::TempDir() + "host.png";
  WriteRgbaPng(path, 700, 3, [](int x, int y) -> std::array<png_byte, 4> {
    if (y == 2) return {255, 255, 255, 0};
    return {static_cast<png_byte>(x < 350 ? 200 : 90), 130, static_cast<png_byte>(y * 255), 255};
  });
  auto picture = std::make_unique<Picture>();
  std::string error;
  ASSERT_TRUE(ReadPicturePng(path, *picture, error)) << error;
  EXPECT_EQ((*picture)[0], 2 | 4);                // red and green: yellow
  EXPECT_EQ((*picture)[639], 4);                  // green
  EXPECT_EQ((*picture)[kPictureWidth + 0], 7);    // and blue: white
  EXPECT_EQ((*picture)[2 * kPictureWidth], 0);    // transparent
  EXPECT_EQ((*picture)[399 * kPictureWidth], 0);  // padded
}

TEST(PicturePng, UnreadableFilesAreReportedAndLeaveBlack) {
  const std::string path = ::testing::TempDir() + "not.png";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs("\x89PNG\r\n\x1a\n but not really", f);
  std::fclose(f);
  auto picture = std::make_unique<Picture>();
  picture->fill(5);
  std::string error;
  EXPECT_FALSE(ReadPicturePng(path, *picture, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(*picture, Picture{});
  EXPECT_FALSE(ReadPicturePng(::testing::TempDir() + "absent.png", *picture, error));
  // Cut short after its header: as far as it goes is not enough.
  WriteRgbaPng(path, 64, 64, [](int, int) -> std::array<png_byte, 4> { return {1, 2, 3, 255}; });
  std::filesystem::resize_file(path, 60);
  EXPECT_FALSE(ReadPicturePng(path, *picture, error));
}

}  // namespace
}  // namespace pelmix
