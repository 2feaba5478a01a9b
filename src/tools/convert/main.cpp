// pelmix-convert: a menu tree written in UTF-8 into the Shift-JIS that the menu reads, and back.
#include <cstdio>
#include <string>
#include <string_view>

#include "frontends/common/front_end_options.h"
#include "tools/convert/convert.h"
#include "version.h"

namespace {

// Turns the command line into one ConvertTree call, whose result becomes the exit code. Help,
// version and the operand count are dealt with first, so a usage error ends the run before any
// conversion starts. Argument errors and conversion problems both go out through PrintMessage.
constexpr std::string_view kUsage =
    R"(Usage: pelmix-convert [--to-utf8] [--force] SOURCE TARGET
Converts the menu tree SOURCE, with every subdirectory, into TARGET (created
when missing; an existing one gets the tree's files beside its own). Batch
files (.BAT in any case) and pelmix.txt go from UTF-8 (LF or CR LF line ends)
into Shift-JIS with CR LF, as the menu reads them; other files are copied as
they are. Permission bits are kept. SOURCE may also be one file.

Options:
  --to-utf8      the other way: Shift-JIS into UTF-8 with LF, for editing
  --force        replace files that exist in TARGET (else each is an error)
  -h, --help     show this text and exit
  -V, --version  show the version and exit

A character that Shift-JIS lacks is an error naming the file, its line and its
column, and nothing is written for that file. Exit code 0; 1 when a file could
not be converted or written; 2 for a usage error.
)";

// Returns the exit code so that main can end with it in one statement.
int UsageError(const std::string& what) {
  pelmix::PrintMessage("pelmix-convert", what + " (see pelmix-convert --help)");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pelmix;
  // The names must match the strings given to Has below; a new option also needs its line in
  // kUsage.
  static constexpr FrontEndOption kOptions[] = {{"help"}, {"version"}, {"to-utf8"}, {"force"}};
  FrontEndArguments arguments;
  std::string error;
  if (!SplitFrontEndArguments(argc - 1, argv + 1, kOptions, arguments, error)) {
    return UsageError(error);
  }
  // Tested before the operand count, so --help alone exits with 0 instead of a usage error.
  if (arguments.Has("help")) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    return 0;
  }
  if (arguments.Has("version")) {
    // %s reads up to a null byte, so kVersion must view a null-terminated string.
    std::printf("pelmix-convert %s\n", kVersion.data());
    return 0;
  }
  // One operand or three both end here with 2.
  if (arguments.rest.size() != 2) return UsageError("wants a SOURCE and a TARGET");
  convert::TreeOptions options;
  options.direction =
      arguments.Has("to-utf8") ? convert::Direction::kToUtf8 : convert::Direction::kToShiftJis;
  options.force = arguments.Has("force");
  return convert::ConvertTree(arguments.rest[0], arguments.rest[1], options,
                              [](std::string_view line) { PrintMessage("pelmix-convert", line); });
}
