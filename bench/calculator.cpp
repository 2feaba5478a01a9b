// The calculator's costs: a full recalculation with the redraw of every shown value on the
// largest sheet, and one keystroke in the line input field.
#include "calculator/calculator.h"

#include <benchmark/benchmark.h>

#include <string>

#include "calculator/line_input.h"

namespace pelmix {
namespace {

// 100 rows, one input row and 99 computed rows. Each computed row names as many earlier rows
// as its 100-byte expression holds, and every row is shown, several to a line of the 21-line
// note, so that each recalculation does all its replacements and DrawValues redraws every line.
void BuildWorstSheet(CalculatorState& state) {
  state = CalculatorState{};
  state.isCalculator = true;
  ValueSheet& s = state.sheet;
  auto name = [](int j) {
    std::string n = std::to_string(j);
    return "R" + std::string(2 - std::min<std::size_t>(2, n.size()), '0') + n.substr(0, 2);
  };
  for (int j = 1; j <= kMaxSheetRows; ++j) {
    SheetRow& r = s.Row(j);
    r.name = j == 100 ? std::string("RZZ") : name(j);
    std::string e;
    for (int k = j - 1; k >= 1 && e.size() + 4 <= 100; --k)
      e += (e.empty() ? "" : "+") + name(k) + "/7";
    r.expression = j == 1 ? std::string("R01") : e.substr(0, 100);
    r.format = "F12.4";
    r.initialText = "1.5";
    r.valueText = "1.5";
    r.isInput = j == 1;
  }
  s.rowCount = kMaxSheetRows;
  s.inputCount = 1;
  state.comments.count = kMaxCommentLines;
  for (int i = 1; i <= kMaxCommentLines; ++i) {
    std::string line;
    for (int j = i; j <= kMaxSheetRows; j += kMaxCommentLines)
      line += s.Row(j).name.str() + "         ";
    state.comments.Line(i) = line;
  }
  PlaceRows(state, kMaxCommentLines);
  FitCommentLines(state, kMaxCommentLines);
}

void BM_RecalculateAndRedraw100Rows(benchmark::State& bench) {
  Machine m;
  ConsoleStartup(m);
  LaunchOptions options;
  CalculatorState state;
  BuildWorstSheet(state);
  SetWindow(m, 16, 2, 16 + state.width + 2, 24);
  SectionContext c{m, options, state};
  bool flip = false;
  for (auto _ : bench) {
    // Each recalculation follows an edit of the input row, as in use.
    flip = !flip;
    state.sheet.Row(1).valueText = flip ? "2.5" : "1.5";
    Recalculate(state.sheet);
    DrawValues(c);
    benchmark::DoNotOptimize(m.screen.cells.data());
  }
}
BENCHMARK(BM_RecalculateAndRedraw100Rows)->Unit(benchmark::kMicrosecond);

void BM_Recalculate100Rows(benchmark::State& bench) {
  CalculatorState state;
  BuildWorstSheet(state);
  bool flip = false;
  for (auto _ : bench) {
    flip = !flip;
    state.sheet.Row(1).valueText = flip ? "2.5" : "1.5";
    Recalculate(state.sheet);
    benchmark::DoNotOptimize(state.sheet.Row(100).valueText.data());
  }
}
BENCHMARK(BM_Recalculate100Rows)->Unit(benchmark::kMicrosecond);

// One digit typed into a field of 20 bytes: only the field is drawn again.
// The sheet at its worst for the replacements: ten input rows and ninety computed rows, each
// naming eleven rows, so that its text comes close to the 255-byte cut without being cut inside
// a group; all 100 names share their first byte. 280 row evaluations per recalculation, each
// going through all 100 names. Computed rows name earlier rows, or with cyclic any rows, so
// that their values change in every pass and no pass meets a text it has evaluated before.
void BuildNearCutSheet(ValueSheet& s, bool cyclic) {
  s = ValueSheet{};
  const char* formats[] = {"F12,2", "F10.3", "E5", "f8.2", ""};
  auto name = [](int i) {
    const char n[] = {'Q', static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)};
    return std::string(n, 3);
  };
  for (int i = 0; i < kMaxSheetRows; ++i) {
    SheetRow& r = s.Row(i + 1);
    r.name = name(i);
    r.isInput = i < 10;
    r.format = formats[i % 5];
    if (r.isInput) {
      r.expression = name(i);
      r.initialText = std::to_string(1000 + 37 * i) + ".25";
    } else {
      std::string e;
      for (int k = 1; k <= 11 && e.size() < 90; ++k) {
        const int named = (i * 7 + k * 13) % (cyclic ? kMaxSheetRows : i);
        if (k > 1) e += k % 3 == 0 ? '*' : k % 3 == 1 ? '+' : '-';
        e += name(named);
      }
      r.expression = LongText("(") + e.substr(0, 96) + ")/3";
      r.initialText = "0";
    }
    r.valueText = r.initialText;
  }
  s.rowCount = kMaxSheetRows;
  s.inputCount = 10;
}

// Each recalculation follows an edit: the input rows take one of two sets of values in turn,
// and the computed rows start again from their first values.
template <bool cyclic>
void BM_RecalculateNearCut100Rows(benchmark::State& bench) {
  CalculatorState state;
  ValueSheet& s = state.sheet;
  BuildNearCutSheet(s, cyclic);
  bool flip = false;
  for (auto _ : bench) {
    for (int i = 1; i <= s.rowCount; ++i) s.Row(i).valueText = s.Row(i).initialText;
    flip = !flip;
    if (flip) {
      for (int i = 1; i <= s.inputCount; ++i) s.Row(i).valueText = "2500";
    }
    Recalculate(s);
    benchmark::DoNotOptimize(s.Row(100).valueText.data());
  }
  int failed = 0;
  for (int i = 1; i <= s.rowCount; ++i) failed += s.Row(i).hasError;
  bench.counters["failed"] = failed;
}
BENCHMARK(BM_RecalculateNearCut100Rows<false>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecalculateNearCut100Rows<true>)->Unit(benchmark::kMicrosecond);

void BM_TypeDigit(benchmark::State& bench) {
  Machine m;
  ConsoleStartup(m);
  EditField f;
  f.column = 10;
  f.row = 5;
  f.key = '7';
  for (auto _ : bench) {
    f.text = "1234567890123456789";
    f.length = 19;
    f.cursor = 10;
    TypeChar(m, f);
    benchmark::DoNotOptimize(m.screen.cells.data());
  }
}
BENCHMARK(BM_TypeDigit)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace pelmix

BENCHMARK_MAIN();
