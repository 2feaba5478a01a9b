// The evaluation of the texts that the plain evaluation leaves, from a table of their tokens.
#pragma once

#include <string_view>

#include "expr/expr.h"

namespace pelmix::expr {

EvalResult EvaluateByTable(std::string_view text);

}  // namespace pelmix::expr
