// A batch file's note, row definitions and data section: reading them for the section window.
// Writing the values back is write_back.cpp's.
#include <algorithm>
#include <string>

#include "calculator/calculator.h"
#include "catalogue/batch_lines.h"
#include "expr/expr.h"
#include "text/exit.h"
#include "text/sjis.h"

namespace pelmix {
namespace {

constexpr int kCommentReadLimit = kMaxCommentLines + 1;
constexpr int kTitleMarkCells = 6;

// Takes the text before the next ":" off the front of rest; all of it when there is none.
std::string TakeField(std::string& rest) {
  std::size_t p = rest.find(':');
  std::string field = rest.substr(0, p);
  rest = p == std::string::npos ? std::string() : rest.substr(p + 1);
  return field;
}

// Cuts a row definition (blanks already removed) into the fields of a new row.
void FillRow(SheetRow& row, std::string_view stripped, bool isInput) {
  // Worked on unbounded, so that the appended colons survive on a line of 255 bytes.
  std::string rest(stripped);
  rest += ":::";
  row = SheetRow{};
  row.name = TakeField(rest);
  row.expression = TakeField(rest);
  row.format = TakeField(rest);
  row.initialText = rest;
  row.valueText = row.initialText;
  row.isInput = isInput;
}

// Each character's cells as the window shows the line: a pair as it is drawn, a lead byte
// at the end of the line alone in one cell.
template <typename Visit>
void ForEachCharacter(std::string_view line, Visit visit) {
  for (std::size_t p = 0; p < line.size();) {
    const std::size_t n = SjisLeadByte(static_cast<std::uint8_t>(line[p])) ? 2 : 1;
    const std::string_view character = line.substr(p, n);
    if (!visit(character, DisplayWidth(character))) return;
    p += character.size();
  }
}

int ShownCells(std::string_view line) {
  int cells = 0;
  ForEachCharacter(line, [&](std::string_view, int width) {
    cells += width;
    return true;
  });
  return cells;
}

// The line's first characters that fit in w cells, padded with blanks to exactly w cells.
std::string FitToCells(std::string_view line, int w) {
  std::string fitted;
  int cells = 0;
  ForEachCharacter(line, [&](std::string_view character, int width) {
    if (cells + width > w) return false;
    fitted += character;
    cells += width;
    return true;
  });
  fitted.append(static_cast<std::size_t>(w - cells), ' ');
  return fitted;
}

}  // namespace

LongText BatchPath(const Catalogue& catalogue, const MenuEntry& entry) {
  std::string_view name = entry.name.view();
  std::size_t end = name.find_last_not_of(' ');
  name = end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
  return catalogue.directory + name;
}

void ReadSheetRows(dos::TextFile& file, CalculatorState& state, std::int32_t& lineNumber) {
  ValueSheet& sheet = state.sheet;
  sheet = ValueSheet{};
  state.dataLine = 0;
  if (dos::Eof(file)) return;

  bool input = true;
  LongText line = dos::ReadLine(file);
  ++lineNumber;
  for (;;) {
    if (EndsRows(line.view())) {
      state.dataLine = lineNumber;
      break;
    }
    if (dos::Eof(file)) break;  // the file's last line is no row
    LongText stripped = ReplaceAll(" ", "", line.view());
    if (!Contains(stripped.view(), ":")) {
      input = false;
    } else if (sheet.rowCount < kMaxSheetRows) {
      // Definitions beyond the sheet's capacity are left in the file but not used.
      ++sheet.rowCount;
      if (input) ++sheet.inputCount;
      FillRow(sheet.Row(sheet.rowCount), stripped.view(), input);
    }
    line = dos::ReadLine(file);
    ++lineNumber;
  }

  int j = 0;
  while (!dos::Eof(file)) {
    line = dos::ReadLine(file);
    ++lineNumber;
    if (EndsSections(line.view()) || dos::Eof(file)) break;
    ++j;
    if (j <= sheet.rowCount) sheet.Row(j).valueText = line;
  }
}

void PlaceRows(CalculatorState& state, int n) {
  ValueSheet& sheet = state.sheet;
  for (int i = 1; i <= n; ++i) {
    std::string_view line = state.comments.Line(i).view();
    for (int j = 1; j <= sheet.rowCount; ++j) {
      SheetRow& row = sheet.Row(j);
      std::size_t p = Pos(row.name.view(), line);
      if (p == 0) continue;
      row.col = static_cast<std::int16_t>(DisplayWidth(line.substr(0, p - 1)) + 2);
      row.row = static_cast<std::int16_t>(i + 1);
    }
  }
}

int FitCommentLines(CalculatorState& state, int n) {
  std::array<int, kMaxCommentLines + 1> widths{};
  int w = 0;
  for (int i = 1; i <= n; ++i) {
    widths[static_cast<std::size_t>(i)] = DisplayWidth(state.comments.Line(i).view());
    w = std::max(w, widths[static_cast<std::size_t>(i)]);
  }
  int d = static_cast<int>(TrimRight(state.description.view()).size()) + kTitleMarkCells;
  if (w > kMaxTextWidth) {
    w = kMaxTextWidth;
  } else if (w < d) {
    w = d;
  }
  // A narrower window could not hold its bottom line (or label), which would run over the frame.
  w = std::max(w, state.isCalculator ? kMinCalculatorTextWidth : kMinTextWidth);
  const std::string blanks(kMaxTextWidth, ' ');
  for (int i = 1; i <= n; ++i) {
    CommentLine& line = state.comments.Line(i);
    int keep = static_cast<int>(line.size()) - widths[static_cast<std::size_t>(i)] + w;
    std::string padded = line.str() + blanks;
    line = std::string_view(padded).substr(0, static_cast<std::size_t>(std::max(keep, 0)));
    // Cutting bytes leaves the line too wide where one-cell codes of two bytes lie past the
    // cut; it would run over the right frame onto the next row. It is cut by characters then.
    if (ShownCells(line.view()) > w) line = FitToCells(line.view(), w);
  }
  state.width = static_cast<std::int16_t>(w);
  return w;
}

bool ReadSectionFile(std::string_view path, const MenuEntry& entry, CalculatorState& state) {
  dos::TextFile file;
  if (!dos::OpenRead(file, path)) return false;

  std::int32_t lineNumber = 0;
  LongText line;
  while (!MentionsHeader(line.view()) && !dos::Eof(file)) {
    line = dos::ReadLine(file);
    ++lineNumber;
  }
  if (!IsHeader(line.view())) {
    dos::Close(file);
    return false;
  }

  state.comments = CommentLines{};
  int read = 0;
  while (!dos::Eof(file) && read < kCommentReadLimit && !ClosesNote(line.view())) {
    line = dos::ReadLine(file);
    ++lineNumber;
    ++read;
    if (read <= kMaxCommentLines) state.comments.Line(read) = ConvertBoxChars(line.view());
  }
  // A header on the file's last line has no note: the window shows its frame alone.
  int n = std::max(read - 1, 0);

  state.description = entry.description;
  state.isCalculator = entry.isCalculator;
  state.sheet = ValueSheet{};
  state.dataLine = 0;
  if (state.isCalculator) {
    std::int32_t closingLine = lineNumber;
    ReadSheetRows(file, state, lineNumber);
    // A note closed by ":END" with nothing after it: that line begins the data section, or a
    // ":DT" line just before it. The rewrite of a sheet without rows leaves the two there, and
    // they are its data section, not part of the note: so every later rewrite finds them and
    // writes the same lines again instead of adding one more ":DT".
    if (state.dataLine == 0 && lineNumber == closingLine && EndsSections(line.view())) {
      state.dataLine = closingLine;
      if (n > 0 && BeginsData(state.comments.Line(n).view())) {
        state.comments.Line(n).clear();
        --n;
        --state.dataLine;
      }
    }
    // The same where the ":END" was the note's last line read, past the lines it shows: the
    // rewrite's ":DT" is then that dropped line, and the ":END" after it ends no rows.
    if (read == kCommentReadLimit && BeginsData(line.view()) && state.sheet.rowCount == 0 &&
        state.dataLine == closingLine + 1) {
      state.dataLine = closingLine;
    }
    PlaceRows(state, n);
  }
  state.comments.count = static_cast<std::int16_t>(n);
  dos::Close(file);
  return true;
}

bool OpenSectionWindow(Machine& machine, const LaunchOptions& options, const Catalogue& catalogue,
                       int i, CalculatorState& state) {
  const MenuEntry& entry = catalogue.Entry(i);
  LongText path = BatchPath(catalogue, entry);
  if (!ReadSectionFile(path.view(), entry, state)) return false;

  int n = state.comments.count;
  int w = FitCommentLines(state, n);
  SectionContext context{machine, options, state};
  RunSectionWindow(context, n, w);
  if (state.isCalculator) WriteBackValues(state, path.view());
  return true;
}

}  // namespace pelmix
