// Speed of the expression library: evaluation, formatting, replacement, and a full worst-case
// recalculation of a 100-row sheet built from the same three calls.
#include "expr/expr.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace pelmix {
namespace {

const char* const kExpressions[] = {
    "2*(3+4)",
    "(1+2)*(3+4)",
    "-2^2",
    "2+3*4^2",
    "-7%3",
    "(-8)~3",
    "1.5E+3",
    "2*pi",
    "1,234.50*2",
    "sin(30)+cos(200)-tan(45)",
    "asin(0.5)*2+acos(0.5)",
    "sqrt(16)+ln(10)+log(100)+exp(1)",
    "round(2.5)+int(-2.7)+abs(-3)",
    // Typical sheet rows after their names were replaced by value texts.
    "(     1,234.50)*(12)+(   3,456.78)/(2)-(15.5)*(0.08)",
    "((  12,345.67)*(1.10)-(  1,000.00))*(100-(8.5))/100",
    "sqrt((    2,500.00)^2+(   1,200.00)^2)*(1.05)^(10)",
    "(1.23450000000000E+0003)*(3)+(-4.5)*((   100.25)-(  99.75))",
    "((1)+(2)+(3)+(4)+(5)+(6)+(7)+(8)+(9)+(10))*((11)+(12)+(13)+(14)+(15)+(16)+(17)+(18)"
    "+(19)+(20))/((21)+(22)+(23)+(24)+(25)+(26)+(27)+(28)+(29)+(30))-((31)*(32)*(33)*(34))"
    "+((     1,234.50)*(0.05))-((  12,345.67)%(7))+sin((30))*cos((60))+((1.5E+03)-(2.5E-03))",
};

void BM_EvaluateExpression(benchmark::State& state) {
  for (auto _ : state) {
    for (const char* e : kExpressions) benchmark::DoNotOptimize(EvaluateExpression(e));
  }
  state.SetItemsProcessed(state.iterations() * std::size(kExpressions));
}
BENCHMARK(BM_EvaluateExpression);

struct FormatInput {
  Real value;
  const char* formatSpec;
};

const FormatInput kFormats[] = {
    {1234.5678L, "F10.2"},
    {1234.5L, "F10.2"},
    {1234, "F10.2"},
    {1234.5L, "f10.2"},
    {1234.5L, "F 10 . 2"},
    {1234.5L, "F10"},
    {1234.5L, "F10,2-"},
    {1234.5L, "+F10.2"},
    {1234567.891L, "F10,2"},
    {123, "F10,2"},
    {-1234.5L, "F10.2"},
    {-5, "F5.0"},
    {100, "F5.0"},
    {1234, "F2.1"},
    {0.001L, "F10.2"},
    {-0.001L, "F5.2"},
    {1.25L, "F4.1"},
    {-1.25L, "F4.1"},
    {2.5L, "F1.0"},
    {-2.5L, "F1.0"},
    {-7.5L, "F3.0"},
    {7.5L, "F3.0-"},
    {99.96L, "F5.1"},
    {1.0625L, "F4.2+"},
    {1.0625L, "F4.2"},
    {1.0625L, "F4.2-"},
    {-1.0625L, "F4.2+"},
    {1.0078125L, "F4.1+"},
    {1.0078125L, "f4.1+"},
    {5, "F.2"},
    {5, "F3."},
    {0.1L, "F"},
    {0.1L, "f"},
    {1.0L / 3, "F"},
    {2.0L / 3, "F"},
    {1e-20L, "F"},
    {1234567.891L, "F,"},
    {1e17L, "F"},
    {1e20L, "F10.2"},
    {1e20L, "f10.2"},
    {-1e20L, "F10.2"},
    {kOverflowValue, "F"},
    {12345.678L, "E3"},
    {12345.678L, "e3"},
    {12345.678L, "E"},
    {12345.678L, "e"},
    {12345.678L, "E0"},
    {12345.678L, "E05"},
    {12345.678L, "E20"},
    {-12345.678L, "E3-"},
    {-0.000123456L, "E2"},
    {0, "E"},
    {0, "e2"},
    {999999, "E2"},
    {999999, "e2"},
    {1234.5L, ""},
    {1234.5L, "X"},
    {-1234.5L, ""},
    {0, ""},
};

void BM_FormatNumber(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& f : kFormats)
      benchmark::DoNotOptimize(FormatNumber(f.value, false, f.formatSpec));
  }
  state.SetItemsProcessed(state.iterations() * std::size(kFormats));
}
BENCHMARK(BM_FormatNumber);

// Typical sheet values and formats, without the extremes of the table above.
void BM_FormatNumberTypical(benchmark::State& state) {
  const FormatInput typical[] = {{1234.5678L, "F10.2"}, {1234567.891L, "F12,2"}, {0.0825L, "F6.4"},
                                 {12345.678L, "E3"},    {-99.5L, "F8.1-"},       {1.0L / 3, "F"}};
  for (auto _ : state) {
    for (const auto& f : typical)
      benchmark::DoNotOptimize(FormatNumber(f.value, false, f.formatSpec));
  }
  state.SetItemsProcessed(state.iterations() * std::size(typical));
}
BENCHMARK(BM_FormatNumberTypical);

// 255-byte texts: a name that occurs six times, and one that does not occur.
std::string SheetText() {
  std::string t;
  while (t.size() < 255) t += "QAB*(1,234.50)+QAC-";
  return t.substr(0, 255);
}

void BM_ReplaceAllFound(benchmark::State& state) {
  const std::string text = SheetText();
  for (auto _ : state) benchmark::DoNotOptimize(ReplaceAll("QAB", "(12,345.67)", text));
}
BENCHMARK(BM_ReplaceAllFound);

void BM_ReplaceAllAbsent(benchmark::State& state) {
  const std::string text = SheetText();
  for (auto _ : state) benchmark::DoNotOptimize(ReplaceAll("QZZ", "(12,345.67)", text));
}
BENCHMARK(BM_ReplaceAllAbsent);

void BM_ReplaceAllStripZeros(benchmark::State& state) {
  // The formatter's trimming: each replacement exposes the next zero.
  const std::string text = "1234.500000000000000000 ";
  for (auto _ : state) benchmark::DoNotOptimize(ReplaceAll("0 ", " ", text));
}
BENCHMARK(BM_ReplaceAllStripZeros);

// A 100-row sheet at its worst: every computed row refers to eleven other rows, so its text grows
// close to the 255-byte cut (one name more and texts are cut inside a group), and each
// evaluation makes 100 replacements. Ten input rows are evaluated
// once, ninety computed rows three times: 280 row evaluations per recalculation.
struct Row {
  std::string name;
  std::string expression;
  std::string format;
  Text<25> valueText;
  bool isInput;
};

// Enough names that the texts after replacement come close to the 255-byte cut without being cut
// inside a group.
constexpr int kNamesPerRow = 11;

std::vector<Row> MakeSheet() {
  std::vector<Row> rows;
  const char* formats[] = {"F12,2", "F10.3", "E5", "f8.2", ""};
  for (int i = 0; i < 100; ++i) {
    Row r;
    r.name = std::string("Q") + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26);
    r.isInput = i < 10;
    r.format = formats[i % 5];
    if (r.isInput) {
      r.expression = r.name;
      r.valueText = std::to_string(1000 + 37 * i) + ".25";
    } else {
      std::string e;
      for (int k = 1; k <= kNamesPerRow && e.size() < 90; ++k) {
        const Row& ref = rows[(i * 7 + k * 13) % i];
        e += (k == 1 ? "" : (k % 3 == 0 ? "*" : k % 3 == 1 ? "+" : "-")) + ref.name;
      }
      r.expression = "(" + e.substr(0, 96) + ")/3";
      r.valueText = "0";
    }
    rows.push_back(r);
  }
  return rows;
}

long textBytes = 0;  // summed over the evaluations, to report the mean text length

// checkNames: the caller skips building the replacement text for a name that does not occur,
// which gives the same texts (ReplaceAll returns a text without the pattern unchanged).
// Returns whether the row failed.
template <bool checkNames>
bool EvaluateRow(std::vector<Row>& rows, Row& row) {
  LongText e(row.expression);
  for (const Row& other : rows) {
    if (checkNames && !Contains(e, other.name)) continue;
    e = ReplaceAll(other.name, "(" + other.valueText + ")", e);
  }
  textBytes += static_cast<long>(e.size());
  const EvalResult r = EvaluateExpression(e);
  row.valueText = FormatNumber(r.value, r.error, row.format);
  return r.error;
}

template <bool checkNames>
void BM_SheetRecalculation(benchmark::State& state) {
  std::vector<Row> rows = MakeSheet();
  long evaluations = 0;
  long failed = 0;
  textBytes = 0;
  for (auto _ : state) {
    for (int pass = 1; pass <= 3; ++pass) {
      for (Row& row : rows) {
        if (row.isInput && pass > 1) continue;
        failed += EvaluateRow<checkNames>(rows, row);
        ++evaluations;
      }
    }
    benchmark::ClobberMemory();
  }
  state.counters["evaluations"] =
      benchmark::Counter(static_cast<double>(evaluations) / state.iterations());
  // Rows that failed (a text cut inside a group, or an error spread from a failed row).
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(textBytes) / evaluations);
  state.counters["failed"] = benchmark::Counter(static_cast<double>(failed) / state.iterations());
}
BENCHMARK(BM_SheetRecalculation<false>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SheetRecalculation<true>)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelmix

BENCHMARK_MAIN();
