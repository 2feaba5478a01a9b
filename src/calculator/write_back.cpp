// Writing a sheet's input values back into its batch file. The file is read again as it is at
// close, under the rewrite's lock, and only its data section is replaced: another editor may
// have changed it while the sheet was open, and every byte outside that section is its own.
#include <memory>
#include <optional>
#include <string>

#include "calculator/calculator.h"
#include "catalogue/batch_lines.h"
#include "text/cp932.h"
#include "text/exit.h"
#include "text/utf8.h"

namespace pelmix {
namespace {

constexpr char kCtrlZ = '\x1A';

// The line end of the file's first line: a bare LF, else CR LF (also when it has none).
std::string_view LineEndOf(std::string_view data) {
  const std::size_t lf = data.find('\n');
  return lf != std::string_view::npos && (lf == 0 || data[lf - 1] != '\r') ? "\n" : "\r\n";
}

// The offset past the line that begins at start: past its LF, or the end of the data.
std::size_t NextLine(std::string_view data, std::size_t start) {
  const std::size_t lf = data.find('\n', start);
  return lf == std::string_view::npos ? data.size() : lf + 1;
}

// The offset of line n (counted from 1), as the text file services count lines.
std::size_t LineStart(std::string_view data, std::int32_t n) {
  std::size_t p = 0;
  for (std::int32_t i = 1; i < n && p < data.size(); ++i) p = NextLine(data, p);
  return p;
}

struct Span {
  std::size_t begin = 0, end = 0;
};

// Where the data section lies: from the ":DT" or ":END" line that ended the rows (line
// dataLine) through the first ":END" line after a ":DT" (to the end of the data when there is
// none). Without such a line, the empty place at the end of the data.
Span DataSection(std::string_view data, std::int32_t dataLine) {
  if (dataLine == 0) return {data.size(), data.size()};
  Span s;
  s.begin = LineStart(data, dataLine);
  s.end = NextLine(data, s.begin);
  if (!BeginsData(data.substr(s.begin))) return s;  // an ":END" alone
  while (s.end < data.size()) {
    const std::size_t line = s.end;
    s.end = NextLine(data, line);
    if (EndsSections(data.substr(line))) break;
  }
  return s;
}

bool SameInputRows(const ValueSheet& a, const ValueSheet& b) {
  if (a.inputCount != b.inputCount) return false;
  for (int j = 1; j <= a.inputCount; ++j) {
    if (a.Row(j).name != b.Row(j).name) return false;
  }
  return true;
}

std::string Trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Ends the program without writing, once the screen is given back, with the values typed on
// standard error so that they are not lost.
[[noreturn]] void RefuseChangedFile(const CalculatorState& state, std::string_view batchPath) {
  std::string text = std::string(batchPath) + " changed while its sheet was open; not written:";
  for (int j = 1; j <= state.sheet.inputCount; ++j) {
    const SheetRow& row = state.sheet.Row(j);
    text += " " + Trimmed(row.name.view()) + "=" + Trimmed(row.valueText.view());
  }
  ExitProgram(ExitCode(DosError::kFileAccessDenied),
              "pelmix: " + PrintableUtf8(Cp932ToUtf8(text).value_or(text)));
}

}  // namespace

void WriteBackValues(CalculatorState& state, std::string_view batchPath) {
  // The new content takes the old one's place only once it is whole, and only if it differs.
  dos::TextFile fresh;
  dos::Rewrite(fresh, batchPath);
  const std::optional<std::string> present = dos::PresentBytes(fresh);
  if (!present) RunTimeError(DosError::kFileNotFound, dos::HostPath(batchPath));

  // The rows and data section as they are now, read by the rules of the sheet's opening.
  auto now = std::make_unique<CalculatorState>();
  MenuEntry entry;
  entry.isCalculator = true;
  if (!ReadSectionFile(batchPath, entry, *now) || !SameInputRows(now->sheet, state.sheet))
    RefuseChangedFile(state, batchPath);

  const std::string_view bytes = *present;
  const std::string_view data = bytes.substr(0, std::min(bytes.find(kCtrlZ), bytes.size()));
  const std::string_view end = LineEndOf(data);
  const Span section = DataSection(data, now->dataLine);
  dos::Write(fresh, data.substr(0, section.begin));
  // A section added after a last line without a line end begins a line of its own.
  if (section.begin > 0 && data[section.begin - 1] != '\n') dos::Write(fresh, end);
  dos::Write(fresh, kDataStart);
  dos::Write(fresh, end);
  for (int j = 1; j <= state.sheet.inputCount; ++j) {
    dos::Write(fresh, state.sheet.Row(j).valueText.view());
    dos::Write(fresh, end);
  }
  dos::Write(fresh, kSectionsEnd);
  dos::Write(fresh, end);
  dos::Write(fresh, bytes.substr(section.end));
  dos::Close(fresh);
}

}  // namespace pelmix
