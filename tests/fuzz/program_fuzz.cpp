// Whole-program fuzz target: a fuzzed batch file in MENU\ and a fuzzed stream of pointer moves,
// clicks and keys, run through the headless front end with the program's exits trapped.
// Input: the batch file's bytes, "\0\0", then one byte per event.
// Catches crashes, undefined behaviour, leaks and hangs (with -timeout) of the menu, the note
// window, the sheet with its editing keys, the write-back and the output files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calculator/calculator.h"
#include "frontends/script/script.h"
#include "fuzz/fuzz_support.h"
#include "launcher/pelmix.h"
#include "launcher/start_directory.h"
#include "text/exit.h"

using namespace pelmix;

namespace {

// One input byte as script lines: the top three bits choose the kind of event.
std::string EventLines(std::uint8_t b) {
  static constexpr const char* kKeys[] = {"RETURN", "ESC",      "BS",   "DEL",  "INS",
                                          "HOME",   "UP",       "DOWN", "LEFT", "RIGHT",
                                          "ROLLUP", "ROLLDOWN", "HELP", "TAB"};
  switch (b >> 5) {
    case 0:  // a row under the menu's column
      return "move 320 " + std::to_string((b & 31) * 16 + 8) + "\nwait\n";
    case 1:
      return (b & 1) ? "click right\nwait\n" : "click left\nwait\n";
    case 2:
    case 3:
      return "key " + std::string(1, static_cast<char>('0' + b % 10)) + "\n";
    case 4:
      return std::string("key ") + kKeys[(b & 31) % std::size(kKeys)] + "\nwait\n";
    case 5:
      return "type \".-+\"\n";
    case 6:
      return "keydown DEL\nkey DEL\nwait\nkeyup DEL\n";
    default:  // along the screen's middle row
      return "move " + std::to_string((b & 31) * 20) + " 200\nwait\n";
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pelmix::fuzz::EnterScratchDirectory();
  pelmix::testing::MakeDir("MENU");
  TrapExits(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t separator = input.find(std::string_view("\0\0", 2));
  const std::string_view batch = input.substr(0, separator);
  const std::string_view events =
      separator == std::string_view::npos ? std::string_view() : input.substr(separator + 2);
  pelmix::testing::Put("MENU/A.BAT", std::string(batch));
  std::string script = "pointer 320 200\nwait\n";
  for (std::size_t i = 0; i < events.size() && i < 200; ++i)
    script += EventLines(static_cast<std::uint8_t>(events[i]));
  script += "key ESC\nwait\nclick right\nwait\n";
  pelmix::testing::Put("events.txt", script);
  const char* argv[] = {"pelmix-script", "events.txt", "MENU\\"};
  try {
    script::RunScriptProgram(3, argv, {&PrepareStartDirectory, nullptr, &RunPelmix});
  } catch (const ProgramExit&) {
  }
  return 0;
}
