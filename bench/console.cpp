// The emulated console: writing text, one pass of a polling loop, glyphs and dumps.
#include "console/console.h"

#include <benchmark/benchmark.h>

#include <string>

#include "console/glyphs.h"
#include "frontends/script/script.h"

namespace {

using namespace pelmix;

// A line of the menu: frame codes, kanji and ASCII, 35 cells.
const std::string kMenuLine =
    "\x86\x45\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x88\xea\x97\x97 list of files      "
    "\x86\x45 ";

void BM_WriteMenuLine(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    MoveCursor(m, 24, 12);
    WriteText(m, kMenuLine);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMenuLine.size()));
}
BENCHMARK(BM_WriteMenuLine);

void BM_WriteFullScreen(benchmark::State& state) {
  Machine m;
  std::string text;
  while (text.size() < 2000) text += kMenuLine;
  for (auto _ : state) {
    SetWindow(m, 1, 1, 80, 25);
    WriteText(m, text);  // wraps and scrolls
  }
}
BENCHMARK(BM_WriteFullScreen);

// One pass of the menu's loop with nothing to do (no front end, so it never blocks).
void BM_IdleMenuPass(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    MouseRead(m);
    RightPressInfo(m);
    LeftPressInfo(m);
  }
}
BENCHMARK(BM_IdleMenuPass);

// The same pass when the screen changed since the last one (the state is hashed again).
void BM_MenuPassAfterDrawing(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    MoveCursor(m, 24, 12);
    WriteText(m, kMenuLine);
    MouseRead(m);
    RightPressInfo(m);
    LeftPressInfo(m);
  }
}
BENCHMARK(BM_MenuPassAfterDrawing);

// The same after the graphics planes were touched (save and restore of a window).
void BM_MenuPassAfterPlanes(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    PlaneByte(m, Plane::kBlue, 100) ^= 1;
    MouseRead(m);
    RightPressInfo(m);
    LeftPressInfo(m);
  }
}
BENCHMARK(BM_MenuPassAfterPlanes);

void BM_GlyphsOfScreen(benchmark::State& state) {
  Machine m;
  std::string text;
  while (text.size() < 2000) text += kMenuLine;
  WriteText(m, text.substr(0, 1990));
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const Cell& c : m.screen.cells) bytes += CellGlyph(c).size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_GlyphsOfScreen);

void BM_ScreenDump(benchmark::State& state) {
  Machine m;
  WriteText(m, kMenuLine);
  for (auto _ : state) benchmark::DoNotOptimize(script::ScreenDump(m, 1, true));
}
BENCHMARK(BM_ScreenDump);

}  // namespace

BENCHMARK_MAIN();
