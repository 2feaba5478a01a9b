// Differential fuzz target for the terminal input decoder: the same bytes arriving in one read
// or in pieces of 1 to 7 bytes (all within the escape timeout) give the same events, as a
// terminal or a pty may split its writes anywhere. Escape sequences that run past the decoder's
// limit are dropped, by design differently when split, so inputs holding one are skipped.
// Input: [split seed, its top bit the top row (as in decoder_fuzz)] then the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "frontends/terminal/decoder.h"
#include "fuzz/fuzz_support.h"

using namespace pelmix;

namespace {

bool Same(const InputEvent& a, const InputEvent& b) {
  return a.kind == b.kind && a.x == b.x && a.y == b.y && a.button == b.button && a.code == b.code &&
         a.keyCode == b.keyCode;
}

// A run of more than 60 bytes after an ESC without a final byte.
bool HasOverlongSequence(std::string_view bytes) {
  std::size_t run = 0;
  bool inEscape = false;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0x1B) {
      inEscape = true;
      run = 0;
    } else if (inEscape) {
      if (++run > 60) return true;
      if (c >= 0x40 && c <= 0x7E && run > 1) inEscape = false;
    }
  }
  return false;
}

void Print(const std::vector<InputEvent>& events, std::size_t i) {
  if (i >= events.size()) {
    std::fprintf(stderr, "  %-28s", "-");
    return;
  }
  const InputEvent& e = events[i];
  std::fprintf(stderr, "  kind %d x %d y %d b %d c %02X kc %d", static_cast<int>(e.kind), e.x, e.y,
               e.button, e.code, e.keyCode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::uint32_t seed = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (HasOverlongSequence(bytes)) return 0;
  const int topRow = 1 + (data[0] >> 7);
  std::vector<InputEvent> whole, split;
  {
    InputDecoder decoder;
    decoder.topRow = topRow;
    DecodeInput(decoder, bytes, 1000, whole);
    ExpireInput(decoder, 5000, whole);
  }
  {
    InputDecoder decoder;
    decoder.topRow = topRow;
    for (std::size_t at = 0; at < bytes.size();) {
      seed = seed * 1103515245u + 12345u;
      const std::size_t n = std::min<std::size_t>(1 + (seed >> 16) % 7, bytes.size() - at);
      DecodeInput(decoder, bytes.substr(at, n), 1000, split);
      at += n;
    }
    ExpireInput(decoder, 5000, split);
  }
  bool same = whole.size() == split.size();
  for (std::size_t i = 0; same && i < whole.size(); ++i) same = Same(whole[i], split[i]);
  if (!same) {
    std::fprintf(stderr, "whole: %zu events, split: %zu events\n", whole.size(), split.size());
    for (std::size_t i = 0; i < std::max(whole.size(), split.size()); ++i) {
      Print(whole, i);
      std::fprintf(stderr, "  |");
      Print(split, i);
      std::fprintf(stderr, "\n");
    }
  }
  pelmix::fuzz::Check(same, "the split bytes give other events");
  return 0;
}
