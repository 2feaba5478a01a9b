// The section window of a batch file: its note and, for a calculator batch, the value sheet.
#pragma once

#include "console/console.h"
#include "launcher/catalogue.h"
#include "launcher/options.h"

namespace pelmix {

// The calculator's state for the whole run: the comment lines, the value sheet and the
// section window's flags and saved graphics.
struct CalculatorState {
};

// Shows the note (and works the sheet) of the highlighted entry, then writes a calculator
// batch's input values back. Sets highlightIndex to 0 once a window has been shown.
void OpenSectionWindow(Machine& machine, const LaunchOptions& options, Catalogue& catalogue,
                       CalculatorState& state);

}  // namespace pelmix
