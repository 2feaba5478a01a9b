// The evaluator against a peer, muparser, on the same expression texts (expr_peer_texts.h): one
// parse and one evaluation of each new text on both sides. Every value must agree within 1e-12
// relative.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "expr/expr.h"
#include "expr_peer_texts.h"

namespace {

using Clock = std::chrono::steady_clock;
using pelmix::bench::DefineDegrees;
using pelmix::bench::Expressions;

// Both sides in turn, each timed on its own over all the texts; the counters give the time of
// one text on each side and how many times faster the evaluator is.
void BM_EvaluatorAgainstMuparser(benchmark::State& state) {
  const std::vector<std::string> texts = Expressions();
  mu::Parser parser;
  DefineDegrees(parser);

  // The values first: both sides must agree before their speed means anything.
  std::size_t bytes = 0;
  for (const std::string& text : texts) {
    const pelmix::EvalResult ours = pelmix::EvaluateExpression(text);
    parser.SetExpr(text);
    double theirs = 0;
    try {
      theirs = parser.Eval();
    } catch (mu::Parser::exception_type& e) {
      state.SkipWithError(("muparser cannot read " + text + ": " + e.GetMsg()).c_str());
      return;
    }
    const double value = static_cast<double>(ours.value);
    if (ours.error ||
        std::fabs(value - theirs) > 1e-12 * std::max(std::fabs(value), std::fabs(theirs))) {
      state.SkipWithError(("the values differ for " + text + ": " + std::to_string(value) +
                           " and " + std::to_string(theirs))
                              .c_str());
      return;
    }
    bytes += text.size();
  }

  // The fastest pass of each side counts: on a busy machine the others carry the waits.
  double ours = 1e9, theirs = 1e9;
  for (auto _ : state) {
    auto start = Clock::now();
    for (const std::string& text : texts) {
      benchmark::DoNotOptimize(pelmix::EvaluateExpression(text));
    }
    auto middle = Clock::now();
    for (const std::string& text : texts) {
      parser.SetExpr(text);
      benchmark::DoNotOptimize(parser.Eval());
    }
    auto end = Clock::now();
    ours = std::min(ours, std::chrono::duration<double>(middle - start).count());
    theirs = std::min(theirs, std::chrono::duration<double>(end - middle).count());
  }
  const double n = static_cast<double>(texts.size());
  state.counters["pelmix_ns"] = ours / n * 1e9;
  state.counters["muparser_ns"] = theirs / n * 1e9;
  state.counters["ratio"] = theirs / ours;
  state.counters["bytes"] = static_cast<double>(bytes) / n;
}
BENCHMARK(BM_EvaluatorAgainstMuparser)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
