// Random texts for the random-input tests.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace pelmix::testing {

// A text of 0 to maxLength bytes, each drawn from alphabet.
inline std::string RandomText(std::mt19937& random, std::string_view alphabet,
                              std::size_t maxLength) {
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string s(length(random), ' ');
  for (char& c : s) c = alphabet[pick(random)];
  return s;
}

}  // namespace pelmix::testing
