// Two builds of the expression library in one program, run in turn on the texts of the peer
// benchmark: the old one in namespace pelmix_old, the new one in pelmix_new (compare.sh builds
// them so). On a shared machine only such paired runs tell a few per cent apart: each pass
// times both, which of the two goes first alternates, and the medians of many passes count.
//
//   compare PASSES MODE   MODE 0: each pass runs the texts ten times over;
//                         MODE 1: each text ten times in a row (its branches then predict well);
//                         MODE 2: muparser reads the texts before each pass, which then runs
//                                 them once, as in bench_expr_peer (caches and branch
//                                 predictors as they are there).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "expr_peer_texts.h"
#include "text/real.h"

namespace pelmix_old {
struct EvalResult {
  pelmix::Real value;
  bool error;
};
EvalResult EvaluateExpression(std::string_view text);
}  // namespace pelmix_old
namespace pelmix_new {
struct EvalResult {
  pelmix::Real value;
  bool error;
};
EvalResult EvaluateExpression(std::string_view text);
}  // namespace pelmix_new

namespace {

using Clock = std::chrono::steady_clock;

void Disturb(mu::Parser& peer, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    peer.SetExpr(text);
    volatile double value = peer.Eval();
    (void)value;
  }
}

// The nanoseconds of one text in one pass.
template <class Evaluate>
double Pass(const std::vector<std::string>& texts, int mode, mu::Parser& peer, Evaluate evaluate) {
  if (mode == 2) Disturb(peer, texts);
  const int rounds = mode == 2 ? 1 : 10;
  pelmix::Real sink = 0;
  const auto start = Clock::now();
  if (mode == 1) {
    for (const std::string& text : texts) {
      for (int k = 0; k < rounds; ++k) sink += evaluate(text).value;
    }
  } else {
    for (int k = 0; k < rounds; ++k) {
      for (const std::string& text : texts) sink += evaluate(text).value;
    }
  }
  const auto end = Clock::now();
  asm volatile("" : : "m"(sink));
  return std::chrono::duration<double>(end - start).count() * 1e9 /
         static_cast<double>(texts.size() * rounds);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int passes = argc > 1 ? std::atoi(argv[1]) : 200;
  const int mode = argc > 2 ? std::atoi(argv[2]) : 2;
  const std::vector<std::string> texts = pelmix::bench::Expressions();
  mu::Parser peer;
  pelmix::bench::DefineDegrees(peer);
  for (const std::string& text : texts) {
    const pelmix_old::EvalResult a = pelmix_old::EvaluateExpression(text);
    const pelmix_new::EvalResult b = pelmix_new::EvaluateExpression(text);
    if (a.error != b.error || a.value != b.value) {
      std::printf("the two builds differ on %s\n", text.c_str());
      return 1;
    }
  }
  auto old = [](std::string_view t) { return pelmix_old::EvaluateExpression(t); };
  auto now = [](std::string_view t) { return pelmix_new::EvaluateExpression(t); };
  std::vector<double> before, after;
  for (int r = 0; r < passes; ++r) {
    if (r % 2 == 0) {
      before.push_back(Pass(texts, mode, peer, old));
      after.push_back(Pass(texts, mode, peer, now));
    } else {
      after.push_back(Pass(texts, mode, peer, now));
      before.push_back(Pass(texts, mode, peer, old));
    }
  }
  const double b = Median(before), a = Median(after);
  std::printf("mode %d, %d passes: old %.1f ns, new %.1f ns a text (medians): %.3fx\n", mode,
              passes, b, a, b / a);
}
