// Fuzz target for the batch-file reader: the catalogue's look at a batch file, the section
// reader with its grammar and the sheet rows, the recalculation, and the write-back, with a
// fault injected into the file services on demand.
// Input: [flags][fault][nth] then the batch file's bytes. flags bit 0: the entry is a
// calculator; bit 1: inject a fault (operation fault % 9, ENOSPC when fault bit 3 is set, else
// EIO, every later call too when bit 4 is set, from call 1 + nth % 4 on); bit 2: read the
// rewritten file again.
// Checks: counts in range; note lines fitted to the width; rows placed inside the note; a good
// write-back leaves no temporary file and a file with a ":DT" line that keeps what followed
// its Ctrl-Z; a failed one keeps the old content; the rewritten file reads again with the same
// rows and, written back again, stays the same.
#include <dirent.h>
#include <errno.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calculator/calculator.h"
#include "catalogue/catalogue.h"
#include "dos/fault.h"
#include "fuzz/fuzz_support.h"
#include "text/exit.h"
#include "text/sjis.h"

using namespace pelmix;
using pelmix::fuzz::Check;
using pelmix::testing::Exists;
using pelmix::testing::Get;
using pelmix::testing::Put;

namespace {

constexpr const char* kBatchDosPath = "MENU\\CALC.BAT";
const std::string kBatchHostPath = "MENU/CALC.BAT";

// Whether a rewrite left a temporary file beside the batch file.
bool TempFileLeft() {
  bool left = false;
  if (DIR* d = opendir("MENU")) {
    while (dirent* e = readdir(d))
      left = left || std::string_view(e->d_name).starts_with(".pelmix-");
    closedir(d);
  }
  return left;
}

// False when the program ended through a run-time error.
template <typename Fn>
bool Completes(Fn fn) {
  try {
    fn();
  } catch (const ProgramExit&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pelmix::fuzz::EnterScratchDirectory();
  pelmix::testing::MakeDir("MENU");
  TrapExits(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t flags = data[0], fault = data[1], nth = data[2];
  const std::string original(reinterpret_cast<const char*>(data + 3), size - 3);
  Put(kBatchHostPath, original);

  Catalogue catalogue;
  catalogue.directory = "MENU\\";
  ScanDirectory(catalogue);
  Check(catalogue.count >= 0 && catalogue.count <= kMaxCatalogueEntries, "catalogue count");

  MenuEntry entry;
  entry.name = "CALC.BAT    ";
  entry.description = "Fuzz";
  entry.hasSection = true;
  entry.isCalculator = (flags & 1) != 0;
  {
    Catalogue one;
    one.directory = "MENU\\";
    one.count = 1;
    one.Entry(1) = entry;
    FillBatchEntry(one, 1);
  }

  static CalculatorState state;  // large: one for the whole run
  state = CalculatorState{};
  bool read = false;
  if (!Completes([&] { read = ReadSectionFile(kBatchDosPath, entry, state); }) || !read) return 0;
  const int n = state.comments.count;
  Check(n >= 0 && n <= kMaxCommentLines, "note line count");
  Check(state.sheet.rowCount >= 0 && state.sheet.rowCount <= kMaxSheetRows, "row count");
  Check(state.sheet.inputCount >= 0 && state.sheet.inputCount <= state.sheet.rowCount,
        "input count");
  const int w = FitCommentLines(state, n);
  Check(w >= kMinTextWidth && w <= kMaxTextWidth, "width");
  for (int i = 1; i <= n; ++i) {
    // A double-byte character that would cross the edge is cut whole: one cell short.
    const int lineWidth = DisplayWidth(state.comments.Line(i).view());
    Check(lineWidth <= w + 1 && lineWidth >= w - 1, "note line fitted to the width");
  }
  for (int j = 1; j <= state.sheet.rowCount; ++j) {
    const SheetRow& r = state.sheet.Row(j);
    if (r.col != 0 || r.row != 0) {
      Check(r.row >= 2 && r.row <= n + 1, "row placed inside the note");
      Check(r.col >= 2, "row column");
    }
  }
  if (!state.isCalculator) return 0;
  Recalculate(state.sheet);

  if (flags & 2) {
    const auto op = static_cast<dos::FaultOp>(fault % 9);
    const int error = (fault & 8) ? ENOSPC : EIO;
    dos::SetFaultInjection(dos::FailCall(op, error, 1 + nth % 4, "", (fault & 16) != 0));
  }
  const bool written = Completes([&] { WriteBackValues(state, kBatchDosPath); });
  dos::SetFaultInjection(nullptr);
  const bool haveBatch = Exists(kBatchHostPath);
  const std::string batch = Get(kBatchHostPath);
  Check(!TempFileLeft(), "no temporary file after a write-back");
  if (!written) {
    Check(haveBatch && batch == original, "a failed write-back keeps the old content");
    return 0;
  }
  Check(haveBatch && (batch.starts_with(":DT\r\n") || batch.starts_with(":DT\n") ||
                      batch.find("\n:DT\r\n") != std::string::npos ||
                      batch.find("\n:DT\n") != std::string::npos),
        "the rewritten file has a :DT line");
  const std::size_t z = original.find('\x1A');
  Check(z == std::string::npos || batch.ends_with(std::string_view(original).substr(z)),
        "the rewritten file keeps what follows its Ctrl-Z");
  // Only when the rows were ended by :DT or :END: otherwise the file's last line, never a row
  // when read (it ends the file), is kept by the rewrite and becomes a row.
  if ((flags & 4) && state.dataLine != 0) {
    const int rows = state.sheet.rowCount, inputs = state.sheet.inputCount;
    static CalculatorState again;
    again = CalculatorState{};
    bool readAgain = false;
    Completes([&] { readAgain = ReadSectionFile(kBatchDosPath, entry, again); });
    Check(readAgain, "the rewritten file keeps its header");
    Check(again.sheet.rowCount == rows && again.sheet.inputCount == inputs,
          "the rewritten file has the same rows");
    // Where the recalculation leaves the input values as they were read, writing them back
    // gives the same bytes again. (It need not: an input row may be computed from other rows,
    // and names are replaced in the text, also inside the values put in for other names.)
    std::array<ValueText, kMaxSheetRows + 1> readValues{};
    for (int j = 1; j <= inputs; ++j)
      readValues[static_cast<std::size_t>(j)] = again.sheet.Row(j).valueText;
    Recalculate(again.sheet);
    bool same = true;
    for (int j = 1; j <= inputs; ++j)
      same = same && again.sheet.Row(j).valueText == readValues[static_cast<std::size_t>(j)];
    if (same) {
      Check(Completes([&] { WriteBackValues(again, kBatchDosPath); }), "the second write-back");
      Check(Get(kBatchHostPath) == batch, "an unchanged sheet is written back unchanged");
    }
  }
  return 0;
}
