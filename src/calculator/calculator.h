// The section window of a batch file: its note and, for a calculator batch, the value sheet.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/options.h"
#include "console/console.h"
#include "dos/dos.h"
#include "expr/expr.h"
#include "text/fixed_text.h"

namespace pelmix {

inline constexpr int kMaxSheetRows = 100;
inline constexpr int kMaxCommentLines = 21;
inline constexpr int kMaxTextWidth = 62;
// The bottom line's fixed part ("[R:閉]" between its corners) needs this much room; a
// calculator's label "<Tallivox>" (cells 2-11) needs W = 16 to stand beside "[R:閉]" rather
// than over it.
inline constexpr int kMinTextWidth = 8;
inline constexpr int kMinCalculatorTextWidth = 16;
inline constexpr int kSectionLeftColumn = 16;
inline constexpr std::size_t kCalcPlaneBufferBytes = 24320;  // 64 bytes for up to 380 lines

// A row's value as shown, substituted and written back: a number's text or the error marker.
// It holds the formatter's whole text, so that a wide format loses no digits.
using ValueText = NumberText;
// A line of the note, before it is fitted to the window.
using CommentLine = Text<124>;

// One named value of the sheet.
struct SheetRow {
  Text<3> name;
  std::int16_t col = 0;  // window column of the value text; 0: the row is not shown
  std::int16_t row = 0;  // window row of the value text; 0: not shown
  Text<25> initialText;  // the definition's initial text, cut as its field
  ValueText valueText;
  Text<100> expression;
  Text<10> format;
  bool isInput = false;
  bool hasError = false;  // the last evaluation failed: the value text is the error marker
};

// A row's last evaluation: its text after the replacements and its format, and what they gave.
// Evaluation and formatting depend on nothing else, so meeting the same text and format again
// (later passes of a recalculation, once the values it names have settled) gives this result.
struct RowEvaluation {
  bool valid = false;
  LongText text;
  Text<10> format;
  ValueText valueText;
  bool hasError = false;
};

// Rows 1 .. rowCount are in use; the input rows are exactly rows 1 .. inputCount.
struct ValueSheet {
  std::array<SheetRow, kMaxSheetRows + 1> rows{};  // rows[0] unused
  std::array<RowEvaluation, kMaxSheetRows + 1> lastEvaluations{};
  std::int16_t rowCount = 0;
  std::int16_t inputCount = 0;
  std::int16_t currentRow = 1;

  SheetRow& Row(int i) { return rows[static_cast<std::size_t>(i)]; }
  const SheetRow& Row(int i) const { return rows[static_cast<std::size_t>(i)]; }
};

// The note shown in the window, lines 1 .. count.
struct CommentLines {
  std::array<CommentLine, kMaxCommentLines + 1> lines{};  // lines[0] unused
  std::int16_t count = 0;

  CommentLine& Line(int i) { return lines[static_cast<std::size_t>(i)]; }
  const CommentLine& Line(int i) const { return lines[static_cast<std::size_t>(i)]; }
};

// The calculator's state for the whole run: the comment lines, the value sheet and the
// section window's flags and saved graphics.
struct CalculatorState {
  ValueSheet sheet;
  CommentLines comments;
  std::int16_t width = 0;   // W, the text width of the window in cells
  Description description;  // the entry's description, the window's title
  bool isCalculator = false;
  bool closeRequested = false;
  int top = 0;  // the window's top row on the screen
  // The graphics area saved under the window: raster lines and the last byte of each line.
  int planeFirstLine = 0, planeLastLine = -1, planeLastByte = 0;
  PlaneBuffers savedPlanes;
  // The line of the batch file (counted from 1) that begins its data section: the ":DT" or
  // ":END" that ended the row definitions; 0 when the file has none.
  std::int32_t dataLine = 0;
};

// What the calculator's operations work on.
struct SectionContext {
  Machine& machine;
  const LaunchOptions& options;
  CalculatorState& state;
};

// Shows the note (and works the sheet) of the catalogue's entry i, then writes a calculator
// batch's input values back. True once a window has been shown; false when the file cannot be
// opened or has no valid header.
bool OpenSectionWindow(Machine& machine, const LaunchOptions& options, const Catalogue& catalogue,
                       int i, CalculatorState& state);

// --- Batch data sections ---

// The batch file's DOS path: the catalogue's directory and the entry's file name.
LongText BatchPath(const Catalogue& catalogue, const MenuEntry& entry);
// Reads the note and, for a calculator batch, the sheet with its places; false when the file
// cannot be opened or has no valid header.
bool ReadSectionFile(std::string_view path, const MenuEntry& entry, CalculatorState& state);
// Reads the row definitions and data lines after the note; lineNumber counts the lines read
// from the file so far and is advanced.
void ReadSheetRows(dos::TextFile& file, CalculatorState& state, std::int32_t& lineNumber);
// Gives each row the place of its name in the (unpadded) comment lines.
void PlaceRows(CalculatorState& state, int n);
// Sets the text width W and pads or cuts every comment line to it; returns W.
int FitCommentLines(CalculatorState& state, int n);
// Rewrites the batch file's data section, found in the file as it is now, with the current
// input values; every other byte stays (nothing is written when the bytes stay the same). When
// the file's input rows or header have changed since the sheet was read, nothing is written and
// the program ends (exit code 5) with the values on standard error. A failure ends the program
// and leaves the old file.
void WriteBackValues(CalculatorState& state, std::string_view batchPath);

// --- Value sheet ---

// Evaluates row i with every row's name replaced by its value in parentheses.
void EvaluateRow(ValueSheet& sheet, int i);
// All rows forwards, then the computed rows backwards and forwards again.
void Recalculate(ValueSheet& sheet);

// Reads and acts on one waiting key, if any.
void HandleCalcKey(SectionContext& c);
void EditCurrentRow(SectionContext& c, std::string_view startText);

// The input row each move leads to (the current row when none is found).
int FindMoveUp(const ValueSheet& sheet);
int FindMoveDown(const ValueSheet& sheet);
int FindMoveLeft(const ValueSheet& sheet);
int FindMoveRight(const ValueSheet& sheet);
int FindNextInputRow(const ValueSheet& sheet);
int FindPreviousInputRow(const ValueSheet& sheet);

void MoveUp(SectionContext& c);
void MoveDown(SectionContext& c);
void MoveLeft(SectionContext& c);
void MoveRight(SectionContext& c);
void NextInputRow(SectionContext& c);
void PreviousInputRow(SectionContext& c);

// --- Section window ---

// The window's top row for n comment lines with the text cursor on cursorRow.
int SectionTopRow(int cursorRow, int n);
// Shows the window of n comment lines, w cells wide, runs it until closed and removes it.
void RunSectionWindow(SectionContext& c, int n, int w);
void SaveCalcPlanes(SectionContext& c);
void RestoreCalcPlanes(SectionContext& c);
void DrawCommentLine(SectionContext& c, int i);
void DrawValues(SectionContext& c);
void PlaceCursorOnRow(SectionContext& c, int i);

}  // namespace pelmix
