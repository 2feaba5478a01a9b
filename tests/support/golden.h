// Golden files: results recorded once, in tests/golden/, and compared byte for byte ever after.
// With PELMIX_UPDATE_GOLDEN=1 in the environment the test writes the file instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace pelmix::testing {

// Bytes outside printable ASCII, and the backslash, as \xNN: one golden line stays one line.
inline std::string Escaped(std::string_view bytes) {
  std::string s;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      s += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      s += hex;
    }
  }
  return s;
}

// Compares actual with the golden file at path (relative to tests/golden/); the first line that
// differs is reported.
inline void ExpectGolden(const std::string& actual, std::string_view path) {
  const std::string file = std::string(PELMIX_SOURCE_DIR) + "/tests/golden/" + std::string(path);
  const char* update = std::getenv("PELMIX_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    std::ofstream out(file, std::ios::binary);
    out << actual;
    ASSERT_TRUE(out.good()) << "cannot write " << file;
    return;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in.good()) << "no golden file " << file;
  std::stringstream expected;
  expected << in.rdbuf();
  if (expected.str() == actual) return;
  std::istringstream a(actual), e(expected.str());
  std::string aLine, eLine;
  for (int line = 1;; ++line) {
    const bool aMore = static_cast<bool>(std::getline(a, aLine));
    const bool eMore = static_cast<bool>(std::getline(e, eLine));
    if (!aMore && !eMore) break;
    if (aMore != eMore || aLine != eLine) {
      FAIL() << file << " line " << line << "\n  expected: " << (eMore ? eLine : "(end)")
             << "\n  actual:   " << (aMore ? aLine : "(end)");
    }
  }
  FAIL() << file << " differs only in its line ends";
}

}  // namespace pelmix::testing
