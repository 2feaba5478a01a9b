// The catalogue of one directory and the text-file reading under it, on real temporary trees.
#include "catalogue/catalogue.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dos/dos.h"

namespace {

// A temporary directory that is removed again.
struct Tree {
  std::string root;
  Tree() {
    char tmpl[] = "/tmp/pelmix-bench-XXXXXX";
    root = mkdtemp(tmpl);
  }
  ~Tree() { std::filesystem::remove_all(root); }
  void Put(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = root + "/" + rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string Dos() const {
    std::string d = root + "/";
    for (char& c : d)
      if (c == '/') c = '\\';
    return d;
  }
};

const std::string kMenuBatch =
    "rem  A menu entry with its description\r\necho one\r\necho two\r\n#jw\r\n"
    ":COMENT\r\nA note of several lines\r\nthat the catalogue does not read\r\n";

// A typical menu directory: 8 subdirectories with descriptions, 20 menu batch files and 10
// other batch files.
void BM_ScanTypicalDirectory(benchmark::State& state) {
  Tree t;
  for (int i = 0; i < 8; ++i) t.Put("dir" + std::to_string(i) + "/pelmix.txt", "Group\r\n");
  for (int i = 0; i < 20; ++i) t.Put("menu" + std::to_string(i) + ".bat", kMenuBatch);
  for (int i = 0; i < 10; ++i) t.Put("other" + std::to_string(i) + ".bat", "echo\r\n");
  pelmix::Catalogue c;
  c.directory = t.Dos();
  for (auto _ : state) {
    pelmix::ScanDirectory(c);
    benchmark::DoNotOptimize(c.count);
  }
}
BENCHMARK(BM_ScanTypicalDirectory)->Unit(benchmark::kMillisecond);

// Batch files with long host names: each is found and opened through its ~N alias, and every
// open reads the directory's names again.
void BM_ScanLongNames(benchmark::State& state) {
  Tree t;
  for (int i = 0; i < state.range(0); ++i)
    t.Put("a long menu entry " + std::to_string(i) + ".bat", kMenuBatch);
  pelmix::Catalogue c;
  c.directory = t.Dos();
  for (auto _ : state) {
    pelmix::ScanDirectory(c);
    benchmark::DoNotOptimize(c.count);
  }
}
BENCHMARK(BM_ScanLongNames)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

// Reading a 1 MB text file line by line.
void BM_ReadLines(benchmark::State& state) {
  Tree t;
  std::string body;
  while (body.size() < (1 << 20)) body += "set value=12345 ; a line of a batch file\r\n";
  t.Put("big.txt", body);
  for (auto _ : state) {
    pelmix::dos::TextFile f;
    pelmix::dos::OpenRead(f, t.Dos() + "big.txt");
    std::size_t n = 0;
    while (!pelmix::dos::Eof(f)) n += pelmix::dos::ReadLine(f).size();
    pelmix::dos::Close(f);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
