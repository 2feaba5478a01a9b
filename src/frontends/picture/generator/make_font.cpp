// make_font UNIFONT_HEX OUTPUT_CPP: writes the arrays of font_table.h from GNU Unifont's hex file.
//
// Which character a code shows comes from the glyph layer (CellGlyph), and how many cells it
// takes from the console itself (WriteText), so the picture and the text dumps never disagree.
// Unifont does not have every character at the width its cells need; each mismatch has one rule:
// - an 8-dot glyph of a two-cell code is centred in the 16 dots, except box drawing, whose two
//   cells show their own glyphs (the line, then its arm's continuation), so that frames join;
// - a 16-dot glyph of a one-cell code is fitted into 8 dots (FitIntoEight);
// - the control pictures (one-byte codes 0x01-0x1B) are drawn as the PC-9801's two-letter
//   pictures, from a small set of letters;
// - a character that Unifont lacks shows the placeholder of its width.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/glyphs.h"
#include "frontends/picture/font_table.h"
#include "text/utf8.h"

namespace pelmix {
namespace {

// A glyph as Unifont gives it: 16 rows, bit 15 the leftmost dot.
struct Bitmap {
  int width = 8;
  std::array<std::uint16_t, 16> rows{};
};

using Font = std::map<std::string, Bitmap>;  // by the character's UTF-8 bytes

bool ReadUnifont(const char* path, Font& font) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string digits = line.substr(colon + 1);
    while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) digits.pop_back();
    if (digits.size() != 32 && digits.size() != 64) continue;
    char32_t cp = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    if (cp > 0xFFFF) continue;
    Bitmap b;
    b.width = digits.size() == 32 ? 8 : 16;
    const std::size_t perRow = digits.size() / 16;
    for (int r = 0; r < 16; ++r) {
      auto v =
          static_cast<std::uint16_t>(std::stoul(digits.substr(r * perRow, perRow), nullptr, 16));
      b.rows[r] = b.width == 8 ? static_cast<std::uint16_t>(v << 8) : v;
    }
    font[Utf8(cp)] = b;
  }
  return !font.empty();
}

std::uint16_t Column(const Bitmap& b, int x) {
  std::uint16_t c = 0;
  for (int r = 0; r < 16; ++r) c |= static_cast<std::uint16_t>(((b.rows[r] >> (15 - x)) & 1) << r);
  return c;
}

// The glyph with the given columns (bit r of a column is row r) from dot x on.
void PutColumns(Bitmap& b, const std::vector<std::uint16_t>& columns, int x) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    for (int r = 0; r < 16; ++r) {
      if ((columns[i] >> r) & 1) b.rows[r] |= static_cast<std::uint16_t>(0x8000u >> (x + i));
    }
  }
}

// A 16-dot glyph in 8 dots: the blank columns at its sides go, then neighbouring columns are
// merged (their dots joined), always the pair that differs in the fewest dots (the leftmost of
// equals), until 7 remain, so that separate strokes stay apart as long as possible. The result
// is centred in the 7 dots left of the blank last column, as Unifont's own 8-dot glyphs are.
Bitmap FitIntoEight(const Bitmap& wide) {
  std::vector<std::uint16_t> columns;
  for (int x = 0; x < wide.width; ++x) columns.push_back(Column(wide, x));
  while (!columns.empty() && columns.back() == 0) columns.pop_back();
  while (!columns.empty() && columns.front() == 0) columns.erase(columns.begin());
  while (columns.size() > 7) {
    std::size_t best = 0;
    int bestCost = 17;
    for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
      int cost = std::popcount(static_cast<unsigned>(columns[i] ^ columns[i + 1]));
      if (cost < bestCost) {
        bestCost = cost;
        best = i;
      }
    }
    columns[best] |= columns[best + 1];
    columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(best) + 1);
  }
  Bitmap b;
  PutColumns(b, columns, static_cast<int>(7 - columns.size()) / 2);
  return b;
}

Bitmap CentreInSixteen(const Bitmap& narrow) {
  Bitmap b;
  b.width = 16;
  for (int r = 0; r < 16; ++r) b.rows[r] = static_cast<std::uint16_t>(narrow.rows[r] >> 4);
  return b;
}

Bitmap SideBySide(const Bitmap& left, const Bitmap& right) {
  Bitmap b;
  b.width = 16;
  for (int r = 0; r < 16; ++r) {
    b.rows[r] = static_cast<std::uint16_t>((left.rows[r] & 0xFF00) | (right.rows[r] >> 8));
  }
  return b;
}

// The two-letter pictures of the control codes 0x01-0x1B, in letters of 3 x 5 dots: the first
// letter at the top left, the second at the bottom right.
constexpr const char* kControlNames[27] = {"SH", "SX", "EX", "ET", "EQ", "AK", "BL", "BS", "HT",
                                           "LF", "HM", "CL", "CR", "SO", "SI", "DE", "D1", "D2",
                                           "D3", "D4", "NK", "SN", "EB", "CN", "EM", "SB", "EC"};

struct Letter {
  char name;
  const char* rows[5];
};
constexpr Letter kLetters[] = {
    {'A', {".X.", "X.X", "XXX", "X.X", "X.X"}}, {'B', {"XX.", "X.X", "XX.", "X.X", "XX."}},
    {'C', {".XX", "X..", "X..", "X..", ".XX"}}, {'D', {"XX.", "X.X", "X.X", "X.X", "XX."}},
    {'E', {"XXX", "X..", "XX.", "X..", "XXX"}}, {'F', {"XXX", "X..", "XX.", "X..", "X.."}},
    {'H', {"X.X", "X.X", "XXX", "X.X", "X.X"}}, {'I', {"XXX", ".X.", ".X.", ".X.", "XXX"}},
    {'K', {"X.X", "X.X", "XX.", "X.X", "X.X"}}, {'L', {"X..", "X..", "X..", "X..", "XXX"}},
    {'M', {"X.X", "XXX", "XXX", "X.X", "X.X"}}, {'N', {"XX.", "X.X", "X.X", "X.X", "X.X"}},
    {'O', {"XXX", "X.X", "X.X", "X.X", "XXX"}}, {'Q', {"XXX", "X.X", "X.X", "XXX", "..X"}},
    {'R', {"XX.", "X.X", "XX.", "X.X", "X.X"}}, {'S', {".XX", "X..", ".X.", "..X", "XX."}},
    {'T', {"XXX", ".X.", ".X.", ".X.", ".X."}}, {'X', {"X.X", "X.X", ".X.", "X.X", "X.X"}},
    {'1', {".X.", "XX.", ".X.", ".X.", "XXX"}}, {'2', {"XX.", "..X", ".X.", "X..", "XXX"}},
    {'3', {"XX.", "..X", ".X.", "..X", "XX."}}, {'4', {"X.X", "X.X", "XXX", "..X", "..X"}},
};

bool DrawLetter(Bitmap& b, char name, int x, int y) {
  for (const Letter& l : kLetters) {
    if (l.name != name) continue;
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 3; ++c) {
        if (l.rows[r][c] == 'X') b.rows[y + r] |= static_cast<std::uint16_t>(0x8000u >> (x + c));
      }
    }
    return true;
  }
  return false;
}

char32_t CodePoint(const std::string& glyph) {
  const Utf8Char c = DecodeUtf8(glyph);
  return c.kind == Utf8Char::Kind::kValid && c.length == glyph.size() ? c.codePoint : 0;
}

// The control picture that glyph stands for, if it is one.
bool ControlPicture(const std::string& glyph, Bitmap& b) {
  const char32_t cp = CodePoint(glyph);
  if (cp >= 0x2401 && cp <= 0x241B) {
    const int n = static_cast<int>(cp - 0x2400);
    b = Bitmap{};
    const char* name = kControlNames[n - 1];
    if (!DrawLetter(b, name[0], 0, 2) || !DrawLetter(b, name[1], 4, 9)) {
      std::fprintf(stderr, "make_font: no letters for %s\n", name);
      std::exit(1);
    }
    return true;
  }
  return false;
}

bool IsBoxDrawing(const std::string& glyph) {
  const char32_t cp = CodePoint(glyph);
  return cp >= 0x2500 && cp <= 0x257F;
}

class Maker {
 public:
  explicit Maker(const Font& font) : font_(font) {
    placeholder_[0] = Glyph(Utf8(0xFFFD), 1);
    placeholder_[1] = Glyph(Utf8(0x3013), 2);
  }

  // The glyph of a character in `cells` cells, by the rules above; false when Unifont lacks it.
  bool Find(const std::string& glyph, int cells, Bitmap& b) const {
    if (cells == 1 && ControlPicture(glyph, b)) return true;
    auto it = font_.find(glyph);
    if (it == font_.end()) return false;
    b = it->second;
    if (cells == 1 && b.width == 16) b = FitIntoEight(b);
    if (cells == 2 && b.width == 8) b = CentreInSixteen(b);
    return true;
  }

  Bitmap Glyph(const std::string& glyph, int cells) const {
    Bitmap b;
    if (Find(glyph, cells, b)) return b;
    return placeholder_[cells - 1];
  }

  // A two-cell code: box drawing shows each cell's own glyph; anything else one glyph.
  Bitmap TwoCellGlyph(const Cell& left, const Cell& right) const {
    std::string leftGlyph = CellGlyph(left);
    Bitmap l, r;
    if (IsBoxDrawing(leftGlyph) && Find(leftGlyph, 1, l) && Find(CellGlyph(right), 1, r)) {
      return SideBySide(l, r);
    }
    return Glyph(leftGlyph, 2);
  }

  const Bitmap& Placeholder(int cells) const { return placeholder_[cells - 1]; }

 private:
  const Font& font_;
  Bitmap placeholder_[2];
};

// The glyphs, each stored once, and where each one is.
class Table {
 public:
  std::uint32_t Add(const Bitmap& b) {
    std::string bytes;
    for (std::uint16_t row : b.rows) {
      bytes += static_cast<char>(row >> 8);
      if (b.width == 16) bytes += static_cast<char>(row & 0xFF);
    }
    auto [it, added] = offsets_.emplace(bytes, static_cast<std::uint32_t>(bits_.size()));
    if (added) bits_ += bytes;
    return it->second | (b.width == 16 ? kFontWide : 0);
  }
  const std::string& Bits() const { return bits_; }

 private:
  std::map<std::string, std::uint32_t> offsets_;
  std::string bits_;
};

std::string Entry(std::uint32_t e) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", e);
  return buf;
}

int Main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_font UNIFONT_HEX OUTPUT_CPP\n");
    return 2;
  }
  Font font;
  if (!ReadUnifont(argv[1], font)) {
    std::fprintf(stderr, "make_font: cannot read Unifont glyphs from %s\n", argv[1]);
    return 1;
  }
  Maker maker(font);
  Table table;
  std::uint32_t placeholders[2] = {table.Add(maker.Placeholder(1)),
                                   table.Add(maker.Placeholder(2))};

  std::array<std::uint32_t, 256> oneByte{};
  for (int code = 0; code < 256; ++code) {
    oneByte[code] = table.Add(
        maker.Glyph(CellGlyph(Cell{CellKind::kSingle, static_cast<std::uint8_t>(code), 0, {}}), 1));
  }

  // How many cells a double-byte code takes is what the console makes of it.
  auto machine = std::make_unique<Machine>();
  std::vector<std::array<std::uint32_t, 256>> doubleByte;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead == 0xA0) lead = 0xE0;
    std::array<std::uint32_t, 256> row{};
    for (int trail = 0; trail < 256; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      MoveCursor(*machine, 1, 1);
      WriteText(*machine, std::string_view(bytes, 2));
      const Cell& first = CellAt(*machine, 1, 1);
      if (first.kind == CellKind::kNarrowPair) {
        row[trail] = table.Add(maker.Glyph(CellGlyph(first), 1));
      } else if (first.kind == CellKind::kLeftHalf) {
        row[trail] = table.Add(maker.TwoCellGlyph(first, CellAt(*machine, 2, 1)));
      } else {
        row[trail] = placeholders[1];
      }
    }
    doubleByte.push_back(row);
  }

  std::ostringstream out;
  out << "// Generated by make_font from GNU Unifont. Do not edit.\n"
         "// clang-format off\n"
         "#include \"frontends/picture/font_table.h\"\n\n"
         "namespace pelmix {\n\n"
         "const unsigned char kFontBits[] =\n";
  const std::string& bits = table.Bits();
  for (std::size_t i = 0; i < bits.size(); i += 32) {
    out << "    \"";
    for (std::size_t k = i; k < std::min(bits.size(), i + 32); ++k) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(bits[k]));
      out << buf;
    }
    out << "\"\n";
  }
  out << "    ;\n\nconst std::uint32_t kOneByteFont[256] = {\n";
  for (int code = 0; code < 256; ++code) out << "    " << Entry(oneByte[code]) << ",\n";
  out << "};\n\nconst std::uint32_t kDoubleByteFont[kSjisLeadBytes][256] = {\n";
  for (const auto& row : doubleByte) {
    out << "    {";
    for (int trail = 0; trail < 256; ++trail) {
      out << (trail % 8 == 0 ? "\n        " : " ") << Entry(row[trail]) << ",";
    }
    out << "\n    },\n";
  }
  out << "};\n\nconst std::uint32_t kPlaceholderFont[2] = {" << Entry(placeholders[0]) << ", "
      << Entry(placeholders[1]) << "};\n\n}  // namespace pelmix\n";

  const std::string path = argv[2];
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.flush()) {
      std::fprintf(stderr, "make_font: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "make_font: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace pelmix

int main(int argc, char** argv) { return pelmix::Main(argc, argv); }
