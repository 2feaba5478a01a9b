// pelmix --check: the tree that the menu would show, read as the menu reads it, and what in it
// hides an entry, breaks a sheet or shows wrong. No screen, and no file is written.
#pragma once

#include <string>
#include <vector>

namespace pelmix {

enum class FindingLevel { kError, kWarning, kNote };

struct Finding {
  FindingLevel level;
  std::string path;  // the DOS path concerned, as UTF-8 for the message
  std::string what;  // what is wrong, and what to do
};

struct CheckResult {
  std::vector<Finding> findings;  // in the order found
  int directories = 0;
  int batchFiles = 0;
};

// Walks the tree from the start directory of args (the prepared command line, as the menu takes
// it, switches included) through every subdirectory that the menu lists.
CheckResult CheckTree(const std::vector<std::string>& args);

// The report: one line per finding, "DOS-PATH: level: what", errors first, then warnings, then
// notes, and a summary line.
std::string FormatCheck(const CheckResult& result);

// Exit code of the check: 0 without errors and warnings, 1 with any.
int CheckExitCode(const CheckResult& result);

}  // namespace pelmix
