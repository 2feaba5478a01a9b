// The menu's speed: the time from the program's start to its first complete frame on a
// directory of 30 entries, and the CPU that an open menu uses while nobody touches it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "launcher/pelmix.h"
#include "text/exit.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A start directory of 30 entries: 8 subdirectories with descriptions and 22 menu batch files,
// some with notes and calculator sheets.
fs::path MakeTree() {
  static fs::path root;
  if (!root.empty()) return root;
  root = fs::temp_directory_path() / ("pelmix-bench-menu-" + std::to_string(::getpid()));
  fs::remove_all(root);
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  });
  const fs::path start = root / "START";
  fs::create_directories(start);
  std::ofstream(start / "pelmix.txt", std::ios::binary) << "Thirty entries\r\n";
  for (int i = 0; i < 8; ++i) {
    const fs::path sub = start / ("SUB" + std::to_string(i));
    fs::create_directories(sub);
    std::ofstream(sub / "pelmix.txt", std::ios::binary) << "Subdirectory " << i << "\r\n";
  }
  for (int i = 0; i < 22; ++i) {
    std::ofstream f(start / ("BATCH" + std::to_string(i) + ".BAT"), std::ios::binary);
    f << "rem Batch file number " << i << "\r\n@echo off\r\nrem #jw\r\necho " << i << "\r\n";
    if (i % 3 == 1) f << "goto END\r\n:COMENT\r\n note line\r\n:END\r\n";
    if (i % 3 == 2) f << "goto END\r\n:CALC\r\n A1\r\n:FX\r\nA1:A1:F8.2:1\r\n:DT\r\n1\r\n:END\r\n";
  }
  return root;
}

// Ends the run at the first wait for input, remembering when the frame was complete.
class FirstFrame : public pelmix::FrontEnd {
 public:
  Clock::time_point done;
  bool seen = false;
  void Present(pelmix::Machine&) override {}
  void WaitForInput(pelmix::Machine& m) override {
    if (!seen) {
      done = Clock::now();
      seen = true;
    }
    // The right button outside the window leaves the menu.
    pelmix::InputEvent e;
    e.kind = pelmix::InputEvent::Kind::kPointer;
    e.x = 0;
    e.y = 0;
    pelmix::PostEvent(m, e);
    e.kind = pelmix::InputEvent::Kind::kButtonDown;
    e.button = 1;
    pelmix::PostEvent(m, e);
    e.kind = pelmix::InputEvent::Kind::kButtonUp;
    pelmix::PostEvent(m, e);
  }
};

void BM_StartToFirstFrame(benchmark::State& state) {
  const fs::path root = MakeTree();
  const fs::path old = fs::current_path();
  fs::current_path(root);
  const std::vector<std::string> args = {"START\\", "/x320", "/y200"};
  for (auto _ : state) {
    static pelmix::Machine machine;
    machine = pelmix::Machine{};
    FirstFrame front;
    machine.frontEnd = &front;
    const auto start = Clock::now();
    pelmix::ConsoleStartup(machine);
    pelmix::RunPelmix(machine, args);
    state.SetIterationTime(std::chrono::duration<double>(front.done - start).count());
  }
  fs::current_path(old);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Runs the terminal program on a pseudo-terminal with its menu open and untouched for two
// seconds, then leaves it with a right click outside the window; reports its CPU time per
// second of wall time.
void BM_IdleMenuCpu(benchmark::State& state) {
  const fs::path root = MakeTree();
  // The benchmarks are built in bench/ below the directory that holds the programs.
  const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
  std::string program = (here / "pelmix").string();
  if (!fs::exists(program)) program = (here.parent_path() / "pelmix").string();
  if (!fs::exists(program)) {
    state.SkipWithError("pelmix is not built beside the benchmarks");
    return;
  }
  double cpuPerSecond = 0, totalCpu = 0;
  for (auto _ : state) {
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
      if (chdir(root.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      execl(program.c_str(), program.c_str(), "START\\", "/x320", "/y200", nullptr);
      _exit(127);
    }
    std::string shown;
    auto drain = [&](double seconds) {
      const auto until = Clock::now() + std::chrono::duration<double>(seconds);
      char buffer[4096];
      while (Clock::now() < until) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        shown.append(buffer, static_cast<std::size_t>(n));
      }
    };
    drain(0.5);  // start-up and the first frame
    if (shown.find("< Pelmix 2.0 >") == std::string::npos) {
      state.SkipWithError("the menu did not open");
    }
    // The child's CPU so far, from /proc: it is not yet reaped.
    auto childCpu = [&]() {
      std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
      std::string field;
      for (int i = 1; i <= 13 && stat >> field; ++i) {
      }
      long utime = 0, stime = 0;
      stat >> utime >> stime;
      return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    };
    const double cpuStart = childCpu();
    const auto wallStart = Clock::now();
    drain(2.0);
    const double cpuEnd = childCpu();
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    const char leave[] = "\x1b[<2;1;1M\x1b[<2;1;1m";
    if (write(master, leave, sizeof leave - 1) < 0) state.SkipWithError("cannot write");
    drain(0.3);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, WNOHANG, &usage) == 0) {
      kill(child, SIGTERM);
      wait4(child, &status, 0, &usage);
    }
    totalCpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    close(master);
    cpuPerSecond = (cpuEnd - cpuStart) / wall;
    state.SetIterationTime(wall);
  }
  state.counters["cpu_s_per_s"] = cpuPerSecond;
  state.counters["whole_run_cpu_s"] = totalCpu;  // start-up, 2 s idle, end (getrusage)
}
BENCHMARK(BM_IdleMenuCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
