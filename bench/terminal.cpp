// The terminal front end's output: bytes per frame for a typical change, the demo menu's first
// frame against the fewest bytes that draw it, and the cost of a full line from the console
// operation to the terminal's bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/glyphs.h"
#include "frontends/terminal/renderer.h"
#include "launcher/pelmix.h"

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
  SetReverse(m, on ? kReverseOn : 0);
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

// Renders every frame that the program presents until its first wait for input, so that first
// holds the bytes of the first picture the terminal gets and cells what it shows.
class FirstFrameFrontEnd : public FrontEnd {
 public:
  TerminalScreen screen;
  std::string first;
  std::array<Cell, kScreenColumns * kScreenRows> cells{};
  bool waited = false;
  void Present(Machine& m) override {
    if (waited) return;
    RenderFrame(m, screen, first);
    cells = m.screen.cells;
  }
  void WaitForInput(Machine& m) override {
    waited = true;
    // The right button outside the window leaves the menu.
    InputEvent e;
    e.kind = InputEvent::Kind::kPointer;
    PostEvent(m, e);
    e.kind = InputEvent::Kind::kButtonDown;
    e.button = 1;
    PostEvent(m, e);
    e.kind = InputEvent::Kind::kButtonUp;
    PostEvent(m, e);
  }
};

// The fewest bytes that draw a screen onto a cleared terminal: the glyphs of the cells that
// differ from a cleared cell; one cursor move to the first of them in a row, and across each gap
// of blanks after it either the blanks or a cursor move forward, whichever is shorter; one
// colour change ("ESC [ 3 n m", and two bytes more for each of blink, underline, reverse) per
// run of one attribute among them.
std::size_t MinimumBytes(const std::array<Cell, kScreenColumns * kScreenRows>& cells) {
  auto blank = [](const Cell& c) {
    return c.kind == CellKind::kSingle && c.lead == ' ' && !c.attr.reverse && !c.attr.underline;
  };
  std::size_t bytes = 0;
  bool haveAttr = false;
  CellAttr attr;
  for (int r = 0; r < kScreenRows; ++r) {
    int last = -1;  // the last cell drawn in this row
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell& cell = cells[static_cast<std::size_t>(r) * kScreenColumns + c];
      if (blank(cell)) continue;
      if (last < 0) {
        bytes += ("\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H").size();
      } else if (c > last + 1) {
        const std::size_t gap = static_cast<std::size_t>(c - last - 1);
        bytes += std::min(gap, ("\x1b[" + std::to_string(gap) + "C").size());
      }
      last = c;
      if (!haveAttr || !(attr == cell.attr)) {
        bytes += 5 + 2 * (cell.attr.blink + cell.attr.underline + cell.attr.reverse);
        attr = cell.attr;
        haveAttr = true;
      }
      bytes += CellGlyph(cell).size();
    }
  }
  return bytes;
}

// The demo menu's first frame, on a fresh copy of the demo tree.
void BM_FirstFrameOfDemoMenu(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path work =
      fs::temp_directory_path() / ("pelmix-bench-frame-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(fs::path(PELMIX_SOURCE_DIR) / "examples" / "MENU", work / "MENU",
           fs::copy_options::recursive);
  const fs::path old = fs::current_path();
  fs::current_path(work);
  const std::vector<std::string> args = {"MENU\\"};
  std::size_t bytes = 0, minimum = 0;
  for (auto _ : state) {
    static Machine machine;
    machine = Machine{};
    FirstFrameFrontEnd front;
    machine.frontEnd = &front;
    ConsoleStartup(machine);
    RunPelmix(machine, args);
    bytes = front.first.size();
    minimum = MinimumBytes(front.cells);
  }
  fs::current_path(old);
  fs::remove_all(work);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["minimum"] = static_cast<double>(minimum);
  state.counters["ratio"] = static_cast<double>(bytes) / static_cast<double>(minimum);
}
BENCHMARK(BM_FirstFrameOfDemoMenu)->Unit(benchmark::kMillisecond);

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
