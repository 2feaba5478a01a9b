/*
 * Sets up the console and mouse, then lists one directory per turn of a loop and shows it as a
 * menu. Choosing a subdirectory or the title line only changes subPath and starts another turn;
 * any other choice ends the loop. The last catalogue and choice then go to the output steps.
 */
#include "launcher/pelmix.h"

#include <string>
#include <vector>

#include "calculator/calculator.h"
#include "catalogue/catalogue.h"
#include "catalogue/options.h"
#include "catalogue/paths.h"
#include "dos/dos.h"
#include "launcher/command_line.h"
#include "launcher/start_directory.h"
#include "menu/menu.h"
#include "text/exit.h"

namespace pelmix {

int RunPelmix(Machine& machine, const std::vector<std::string>& args, const RunSettings& settings,
              RunOutcome* outcome) {
  LaunchOptions options;
  // With mouseOnly set, RunMenu never reads the typed keys.
  options.menuTakesKeys = !settings.mouseOnly;
  SetCursorMode(machine, 2);
  MouseInit(machine);
  options.dosIsVersion3 = DosMajorVersion(machine) == 3;
  LaunchPaths paths;
  // After MouseInit, so that /Q overrides the driver's own convention.
  if (ParseOptions(args, paths, options) == MouseConvention::kTwoButton) {
    machine.mouse.perButtonDriver = false;
  }
  paths.subPath.clear();
  paths.parentPath.clear();

  // Declared outside the loop because the output steps need the last listing, and the calculator
  // and menu states carry over between directories.
  Catalogue catalogue;
  CalculatorState calculator;
  MenuState menu;
  int choice = -1;
  for (;;) {
    // Every turn lists the directory anew.
    catalogue = Catalogue{};
    catalogue.directory = paths.basePath + paths.subPath;
    paths.parentPath = ParentPath(paths.subPath);
    ScanDirectory(catalogue);
    SortCatalogue(catalogue, options);
    choice = RunMenu(machine, options, paths, catalogue, calculator, menu);
    // RunMenu returns 0 only while subPath is not empty.
    if (choice == 0) {
      paths.subPath = paths.parentPath;
    } else if (choice >= 1 && choice <= catalogue.count && catalogue.Entry(choice).isDirectory) {
      // The final "\" lets the next name follow directly: "A\" and "B" give "A\B\".
      paths.subPath = paths.subPath + catalogue.Entry(choice).name + "\\";
    } else {
      // Reached with -1, nothing chosen, or with an entry that is no directory.
      break;
    }
  }

  // Found before the output files are written, as the menu showed it.
  const LongText chosen = ChosenBatchPath(catalogue, choice);
  if (outcome != nullptr) {
    outcome->chosenHostPath = chosen.empty() ? "" : dos::AbsoluteHostPath(chosen.view());
  }
  const bool written = WriteOutputBatch(catalogue, choice, options);
  if (outcome != nullptr) outcome->outputBatchWritten = written;
  WriteInterchangeFile();
  SetTextColor(machine, 15);
  return 0;
}

}  // namespace pelmix
