#include "launcher/command_line.h"

#include <cstdint>
#include <string_view>

namespace pelmix {
namespace {

// The argument's character at 1-based position p, or 0 when it is shorter.
char CharAt(std::string_view arg, std::size_t p) { return p <= arg.size() ? arg[p - 1] : 0; }

// A single decimal digit; anything else reads as 0.
int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Digits 8 and 9 lie beyond the table: they read like any other character that is no colour
// digit, as 0.
void SetColour(std::string_view arg, int& colour, bool& reverse) {
  int digit = DigitValue(CharAt(arg, 3));
  colour = digit < static_cast<int>(ColourTable.size()) ? ColourTable[digit] : ColourTable[0];
  reverse = CharAt(arg, 4) != '-';
}

// A decimal whole number after optional leading blanks (0x20 or 0x81 0x40) and an optional
// sign; any other text, the empty text included, reads as 0.
std::int16_t WholeNumber(std::string_view s) {
  while (!s.empty()) {
    if (s[0] == ' ') {
      s.remove_prefix(1);
    } else if (s.size() >= 2 && static_cast<std::uint8_t>(s[0]) == 0x81 && s[1] == 0x40) {
      s.remove_prefix(2);
    } else {
      break;
    }
  }
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return 0;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return static_cast<std::int16_t>(negative ? -value : value);
}

// How many characters of a switch argument ParseOptions reads: the "/", the letter and what the
// letter takes after it; 0 for a letter that selects no switch.
std::size_t SwitchLength(std::string_view arg) {
  switch (CharAt(arg, 2)) {
    case 'B':
    case 'b':
    case 'C':
    case 'c':
    case 'W':
    case 'w':
    case 'H':
    case 'h':
    case 'K':
    case 'k':
    case 'J':
    case 'j':
      // The fourth character counts only as the "-" that turns reverse video off.
      return CharAt(arg, 4) == '-' ? 4 : 3;
    case 'Q':
    case 'q':
    case 'V':
    case 'v':
      return 2;
    case 'U':
    case 'u':
      return 3;
    case 'S':
    case 's':
      return 4;
    case 'X':
    case 'x':
    case 'Y':
    case 'y':
      return 5;
    default:
      return 0;
  }
}

}  // namespace

std::string IgnoredArguments(const std::vector<std::string>& args) {
  std::string ignored;
  const auto add = [&](const std::string& what) {
    ignored += (ignored.empty() ? "" : ", ") + what;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (CharAt(arg, 1) != '/') {
      // The first argument is the start directory unless it holds a "/".
      if (i > 0 || arg.find('/') != std::string::npos) {
        add(arg + " (neither the start directory nor a switch)");
      }
      continue;
    }
    const std::size_t length = SwitchLength(arg);
    if (length == 0) {
      add(arg + " (no such switch)");
    } else if (arg.size() > length) {
      add("\"" + arg.substr(length) + "\" of " + arg);
    }
  }
  return ignored;
}

MouseConvention ParseOptions(const std::vector<std::string>& args, LaunchPaths& paths,
                             LaunchOptions& options) {
  MouseConvention convention = MouseConvention::kDetected;
  paths.basePath.clear();
  if (args.empty()) return convention;
  std::string_view first = args[0];
  if (first.find('/') == std::string_view::npos) paths.basePath = first;

  for (const std::string& a : args) {
    std::string_view arg = a;
    if (CharAt(arg, 1) != '/') continue;
    switch (CharAt(arg, 2)) {
      case 'B':
      case 'b':
        SetColour(arg, options.entryColour, options.entryReverse);
        break;
      case 'C':
      case 'c':
        SetColour(arg, options.highlightColour, options.highlightReverse);
        break;
      case 'W':
      case 'w':
        SetColour(arg, options.frameColour, options.frameReverse);
        break;
      case 'H':
      case 'h':
        SetColour(arg, options.sectionTextColour, options.sectionTextReverse);
        break;
      case 'K':
      case 'k':
        SetColour(arg, options.sectionFrameColour, options.sectionFrameReverse);
        break;
      case 'J':
      case 'j':
        SetColour(arg, options.inputValueColour, options.inputValueReverse);
        break;
      case 'Q':
      case 'q':
        convention = MouseConvention::kTwoButton;
        break;
      case 'V':
      case 'v':
        options.writeHeader = false;
        break;
      case 'U':
      case 'u': {
        options.underlineOn = true;
        int n = DigitValue(CharAt(arg, 3));
        if (n > 0) options.underlineStep = n;
        break;
      }
      case 'S':
      case 's':
        options.sortSpec = arg.substr(2, 2);
        break;
      case 'X':
      case 'x':
        options.pointerX = WholeNumber(arg.substr(2, 3));
        options.pointerGiven = true;
        break;
      case 'Y':
      case 'y':
        options.pointerY = WholeNumber(arg.substr(2, 3));
        options.pointerGiven = true;
        break;
      default:
        break;
    }
  }
  return convention;
}

}  // namespace pelmix
