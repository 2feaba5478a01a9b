// Value sheets for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calculator/calculator.h"

namespace pelmix::testing {

// One row: where it stands in the window (col, row; 0 for a row not shown) and its initial
// text, the value when not given.
struct RowDef {
  std::string name, expression, format = "F", value;
  int col = 0, row = 0;
  std::optional<std::string> initial = std::nullopt;
};

// Appends a row to the sheet; the input rows come first.
inline SheetRow& AddRow(ValueSheet& s, const RowDef& d, bool input) {
  SheetRow& r = s.Row(++s.rowCount);
  r.name = d.name;
  r.expression = d.expression;
  r.format = d.format;
  r.initialText = d.initial.value_or(d.value);
  r.valueText = d.value;
  r.col = static_cast<std::int16_t>(d.col);
  r.row = static_cast<std::int16_t>(d.row);
  r.isInput = input;
  if (input) ++s.inputCount;
  return r;
}

// A sheet of these rows; the first inputCount are input rows.
inline ValueSheet MakeSheet(const std::vector<RowDef>& defs, int inputCount) {
  ValueSheet s;
  for (std::size_t i = 0; i < defs.size(); ++i)
    AddRow(s, defs[i], static_cast<int>(i) < inputCount);
  return s;
}

}  // namespace pelmix::testing
