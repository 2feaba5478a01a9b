// The evaluator's reference for the differential test (see reference_evaluator.cpp).
#pragma once

#include <string_view>

#include "expr/expr.h"

namespace pelmix {

EvalResult ReferenceEvaluate(std::string_view text);

}  // namespace pelmix
