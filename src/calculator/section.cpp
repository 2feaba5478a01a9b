#include "calculator/calculator.h"

namespace pelmix {

void OpenSectionWindow(Machine&, const LaunchOptions&, Catalogue&, CalculatorState&) {}

}  // namespace pelmix
