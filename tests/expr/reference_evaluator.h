// The evaluator's reference for the differential test (see reference_evaluator.cpp).
#pragma once

#include <cstring>
#include <string_view>

#include "expr/expr.h"

namespace pelmix {

EvalResult ReferenceEvaluate(std::string_view text);

// The same value to the last of its 80 bits, the sign of zero included, and the same error.
inline bool SameResult(const EvalResult& a, const EvalResult& b) {
  return std::memcmp(&a.value, &b.value, 10) == 0 && a.error == b.error;
}

}  // namespace pelmix
