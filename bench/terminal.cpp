// The terminal front end's output: bytes per frame for a typical change, and the cost of a full
// line from the console operation to the terminal's bytes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "frontends/terminal/renderer.h"

namespace pelmix {
namespace {

// A menu-like window: a frame of NEC codes and eight rows of Shift-JIS text.
void DrawMenu(Machine& m) {
  ConsoleStartup(m);
  SetTextColor(m, 3);
  MoveCursor(m, 20, 8);
  std::string top = "\x86\x4f";
  for (int i = 0; i < 32; ++i) top += "\x86\x43";
  top += "\x86\x53";
  WriteText(m, top);
  for (int r = 0; r < 8; ++r) {
    MoveCursor(m, 20, 9 + r);
    SetTextColor(m, 3);
    WriteText(m, "\x86\x45");
    SetTextColor(m, 15);
    WriteText(m, "\x83\x81\x83\x82\x82\xf0\x95\xd2\x8f\x57\x82\xb7\x82\xe9 MEMO.BAT      ");
    SetTextColor(m, 3);
    WriteText(m, "\x86\x45");
  }
}

void Highlight(Machine& m, int row, bool on) {
  MoveCursor(m, 21, row);
  SetTextColor(m, 15);
  SetReverse(m, on ? 0x200 : 0);
  WriteText(m, "\x83\x81\x83\x82\x82\xf0\x95\xd2\x8f\x57\x82\xb7\x82\xe9 MEMO.BAT      ");
  SetReverse(m, 0);
}

void BM_HighlightMoveFrame(benchmark::State& state) {
  auto m = std::make_unique<Machine>();
  DrawMenu(*m);
  TerminalScreen screen;
  std::string out;
  RenderFrame(*m, screen, out);
  int row = 9;
  Highlight(*m, row, true);
  out.clear();
  RenderFrame(*m, screen, out);
  std::size_t bytes = 0, frames = 0;
  for (auto _ : state) {
    Highlight(*m, row, false);
    row = row == 16 ? 9 : row + 1;
    Highlight(*m, row, true);
    out.clear();
    RenderFrame(*m, screen, out);
    bytes += out.size();
    ++frames;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(BM_HighlightMoveFrame);

void BM_FirstFrameOfMenu(benchmark::State& state) {
  auto m = std::make_unique<Machine>();
  DrawMenu(*m);
  std::string out;
  for (auto _ : state) {
    TerminalScreen screen;
    out.clear();
    RenderFrame(*m, screen, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = static_cast<double>(out.size());
}
BENCHMARK(BM_FirstFrameOfMenu);

// A full 80-column line: WriteText alone, and WriteText with the frame that shows it.
const std::string& FullLine(bool kanji) {
  static const std::string ascii(80, 'x');
  static const std::string sjis = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "\x8a\xbf";
    return s;
  }();
  return kanji ? sjis : ascii;
}

void BM_WriteTextFullLine(benchmark::State& state) {
  auto m = std::make_unique<Machine>();
  ConsoleStartup(*m);
  const std::string& line = FullLine(state.range(0) != 0);
  for (auto _ : state) {
    MoveCursor(*m, 1, 5);
    WriteText(*m, line);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WriteTextFullLine)->ArgName("kanji")->Arg(0)->Arg(1);

void BM_WriteTextFullLineAndFrame(benchmark::State& state) {
  auto m = std::make_unique<Machine>();
  ConsoleStartup(*m);
  TerminalScreen screen;
  std::string out;
  RenderFrame(*m, screen, out);
  const std::string& line = FullLine(state.range(0) != 0);
  std::size_t bytes = 0, frames = 0;
  int colour = 0;
  for (auto _ : state) {
    SetTextColor(*m, colour = (colour + 1) % 8);  // every cell changes
    MoveCursor(*m, 1, 5);
    WriteText(*m, line);
    out.clear();
    RenderFrame(*m, screen, out);
    bytes += out.size();
    ++frames;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(BM_WriteTextFullLineAndFrame)->ArgName("kanji")->Arg(0)->Arg(1);

}  // namespace
}  // namespace pelmix

BENCHMARK_MAIN();
