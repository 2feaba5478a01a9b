// The check of a batch file's note and sheet: what its window would show wrong, or not at all.
#include <algorithm>
#include <map>

#include "calculator/calculator.h"
#include "catalogue/batch_lines.h"
#include "expr/expr.h"
#include "launcher/check_parts.h"
#include "text/sjis.h"

namespace pelmix::check_internal {
namespace {

constexpr std::size_t kCommentReadLimit = kMaxCommentLines + 1;

// "line N" of row j among the definitions found at lines; "row j" should they disagree.
std::string RowLine(const std::vector<std::size_t>& lines, int j) {
  const auto i = static_cast<std::size_t>(j - 1);
  return i < lines.size() ? "line " + std::to_string(lines[i]) : "row " + std::to_string(j);
}

// The row definitions, from the line (0-based) where the sheet's reader takes them.
void Sheet(Findings& findings, const std::string& path, const std::vector<LongText>& lines,
           std::size_t rowsFrom, CalculatorState& state) {
  ValueSheet& sheet = state.sheet;
  std::map<std::string, std::size_t> firstLine;
  std::vector<std::size_t> rowLines;
  for (std::size_t i = rowsFrom; i < lines.size() && !EndsRows(lines[i]); ++i) {
    // Blanks go before the colon is looked for, so " K 1 : 5" has the name "K1". A line without a
    // colon is passed over and takes no row number, which keeps rowLines in step with the sheet's
    // rows.
    const LongText stripped = ReplaceAll(" ", "", lines[i]);
    const std::size_t colon = stripped.view().find(':');
    if (colon == std::string_view::npos) continue;
    rowLines.push_back(i + 1);
    const std::string_view name = stripped.view().substr(0, colon);
    const std::string line = "line " + std::to_string(i + 1);
    if (name.empty()) {
      findings.Add(FindingLevel::kWarning, path,
                   line + ": a row without a name can be neither shown nor named");
    } else if (name.size() > Text<3>::kCapacity) {
      findings.Add(FindingLevel::kError, path,
                   line + ": the row name " + Quoted(name) + " is cut to 3 bytes, " +
                       Quoted(name.substr(0, 3)) + "; name it with at most 3");
    }
    // Repeats are looked for among the cut names, since those are what the sheet can hold: "ABCD"
    // and "ABCE" both become "ABC" and clash.
    const std::string cut(name.substr(0, 3));
    // emplace does not replace an entry, so a third row of the same name is still referred to the
    // first line.
    if (!cut.empty() && !firstLine.emplace(cut, i + 1).second) {
      findings.Add(FindingLevel::kError, path,
                   line + ": the row name " + Quoted(cut) + " is given again (first on line " +
                       std::to_string(firstLine[cut]) + "); give each row its own name");
    }
  }
  // Being counted from 0, rowLines[kMaxSheetRows] is the first row too many, and this test makes
  // sure that it exists.
  if (rowLines.size() > static_cast<std::size_t>(kMaxSheetRows)) {
    findings.Add(FindingLevel::kError, path,
                 std::to_string(rowLines.size()) + " rows: the sheet holds " +
                     std::to_string(kMaxSheetRows) + ", from line " +
                     std::to_string(rowLines[kMaxSheetRows]) + " on they are ignored");
  }
  // From here on the rows are those that ReadSectionFile put into the sheet, not the lines scanned
  // above; RowLine joins the two by number.
  for (int j = 1; j <= sheet.rowCount; ++j) {
    const SheetRow& row = sheet.Row(j);
    const std::string line = RowLine(rowLines, j);
    // A column of 0 means that the name was not found in the note. Only input rows are reported.
    if (row.isInput && row.col == 0 && !row.name.empty()) {
      findings.Add(
          FindingLevel::kError, path,
          line + ": the input row " + Quoted(row.name) +
              " is not shown: its name stands nowhere in the note, so nothing can be typed "
              "into it; write the name where its value is to show");
    }
    if (!FormatIsUnderstood(row.format)) {
      findings.Add(
          FindingLevel::kWarning, path,
          line + ": the format " + Quoted(row.format) +
              " is not understood, the value shows in the default form; write F10.2, f8,0, "
              "E3 or the like");
    }
  }
  // The data lines after ":DT": the input rows' values, one a line.
  if (state.dataLine > 0 && static_cast<std::size_t>(state.dataLine) <= lines.size() &&
      BeginsData(lines[static_cast<std::size_t>(state.dataLine - 1)])) {
    // The input rows are taken to be the first rows of the sheet, so value j belongs to row j.
    for (int j = 1; j <= sheet.inputCount; ++j) {
      const std::size_t at = static_cast<std::size_t>(state.dataLine + j - 1);
      // Fewer values than input rows is no finding; the rest are simply not looked at.
      if (at >= lines.size() || EndsSections(lines[at])) break;
      if (EvaluateExpression(lines[at]).error) {
        findings.Add(FindingLevel::kWarning, path,
                     "line " + std::to_string(at + 1) + ": the value " + Quoted(lines[at]) +
                         " of " + Quoted(sheet.Row(j).name) +
                         " is not a number; write a number there");
      }
    }
  }
  // Has to come before the loop below, which reads the error flags for the starting values. It
  // changes the caller's state, as sheet is a reference into it.
  Recalculate(sheet);
  for (int j = 1; j <= sheet.rowCount; ++j) {
    const SheetRow& row = sheet.Row(j);
    if (!row.hasError) continue;
    // A row that names a failing row fails with it: only the first cause is told.
    bool namesFailed = false;
    for (int k = 1; k <= sheet.rowCount; ++k) {
      const SheetRow& other = sheet.Row(k);
      // If row A fails and row B is "A*2", B names A and is passed over, so that A alone is told.
      // The test k != j keeps a row from being excused by its own name.
      if (k != j && other.hasError && !other.name.empty() && Contains(row.expression, other.name)) {
        namesFailed = true;
      }
    }
    if (namesFailed) continue;
    findings.Add(FindingLevel::kError, path,
                 RowLine(rowLines, j) + ": the row " + Quoted(row.name) +
                     " fails on the values it starts with (" + Quoted(row.expression) +
                     " shows the error marker); mend its expression");
  }
}

}  // namespace

void Sections(Findings& findings, const std::string& path, const MenuEntry& entry,
              const std::vector<LongText>& lines) {
  const Markers m = FindMarkers(lines);
  CalculatorState state;
  // FindMarkers accepts a header mentioned in a line, while this reader wants it at the start. A
  // failure with a header found is therefore put down to its place in the line.
  if (!ReadSectionFile(path, entry, state)) {
    if (m.header == 0) return;  // the file changed since it was listed
    findings.Add(
        FindingLevel::kError, path,
        "its header " + Quoted(lines[m.header - 1]) + " (line " + std::to_string(m.header) +
            ") does not begin the line: the right button shows nothing; begin the line with it");
    return;
  }
  // The note: the lines after the header up to its closing line.
  std::size_t closing = 0;
  // m.header counts from 1, so as an index it is already the line after the header. closing counts
  // from 1 too, with 0 for none.
  for (std::size_t i = m.header; i < lines.size() && closing == 0; ++i) {
    if (ClosesNote(lines[i])) closing = i + 1;
  }
  const std::size_t noteLines = (closing == 0 ? lines.size() : closing - 1) - m.header;
  const char* closer = entry.isCalculator ? ":FX" : ":END";
  if (closing == 0) {
    findings.Add(
        entry.isCalculator ? FindingLevel::kError : FindingLevel::kWarning, path,
        std::string("the note has no closing \"") + closer + "\" line" +
            (entry.isCalculator ? ": the sheet has no rows" : ": its last line is not shown") +
            "; end the note with it");
  }
  // The note's reader takes at most one line more than it shows: a calculator's rows are read
  // from the line after that, inside a longer note.
  const std::size_t rowsFrom = m.header + std::min(noteLines + 1, kCommentReadLimit);
  // rowsFrom is an index from 0. After a note that fits, it equals closing and so means the line
  // after the closing one; in a longer note it stays below closing, and note text would be read as
  // rows. That makes it an error for a calculator, where otherwise only some text is missing.
  if (noteLines > static_cast<std::size_t>(kMaxCommentLines)) {
    const bool rowsInside = entry.isCalculator && closing != 0 && rowsFrom < closing;
    findings.Add(rowsInside ? FindingLevel::kError : FindingLevel::kWarning, path,
                 "the note has " + std::to_string(noteLines) + " lines: the window shows " +
                     std::to_string(kMaxCommentLines) +
                     (rowsInside ? ", and the rows are read from line " +
                                       std::to_string(rowsFrom + 1) + " on, inside the note"
                                 : "") +
                     "; shorten it");
  }
  for (int i = 1; i <= state.comments.count; ++i) {
    const int width = DisplayWidth(state.comments.Line(i).view());
    if (width > kMaxTextWidth) {
      findings.Add(FindingLevel::kWarning, path,
                   "line " + std::to_string(m.header + static_cast<std::size_t>(i)) +
                       " of the note is " + std::to_string(width) +
                       " cells wide: the window shows " + std::to_string(kMaxTextWidth) +
                       " (box characters take two cells each)");
    }
  }
  // Without a closing line the sheet has no rows to check, and that has been reported above.
  if (entry.isCalculator && closing != 0) Sheet(findings, path, lines, rowsFrom, state);
}

}  // namespace pelmix::check_internal
