// How a format is read: its kind, its rounding signs, and whether it is read as it is meant.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "expr/expr.h"
#include "expr/internals.h"

namespace pelmix {

namespace {

constexpr int kMaxMantissaDecimals = 14;

bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A format as it is read: its kind, the first byte that is not a space; then its text without
// spaces and without the rounding signs, the "+" bytes for rounding up, or else the "-" bytes
// for rounding down.
struct ReadFormat {
  char kind = 0;
  RoundingMode mode = RoundingMode::kNearest;
  LongText s;

  explicit ReadFormat(std::string_view formatSpec) : s(ReplaceAll(" ", "", formatSpec)) {
    kind = s.empty() ? 0 : static_cast<char>(s[0]);
    if (Contains(s, "+")) {
      mode = RoundingMode::kUp;
      s = ReplaceAll("+", "", s);
    } else if (Contains(s, "-")) {
      mode = RoundingMode::kDown;
      s = ReplaceAll("-", "", s);
    }
  }
};

}  // namespace

bool IsMantissaDecimals(std::string_view text) {
  return !text.empty() && AllDigits(text) && ParseReal(text) <= kMaxMantissaDecimals;
}

NumberText FormatNumber(Real x, bool error, std::string_view formatSpec) {
  // A value that is not a number (never given by the evaluator) shows like an error.
  if (error || !std::isfinite(x)) return kErrorMarker;
  const ReadFormat f(formatSpec);
  switch (f.kind) {
    case 'F':
      return FormatFixed(x, f.s, f.mode, true);
    case 'f':
      return FormatFixed(x, f.s, f.mode, false);
    case 'E':
      return FormatExponent(x, f.s, f.mode, true);
    case 'e':
      return FormatExponent(x, f.s, f.mode, false);
    default:
      return ReplaceAll(" ", "", ScientificText(x));
  }
}

bool FormatIsUnderstood(std::string_view formatSpec) {
  // The default form, as asked (spaces alone stay themselves through ReplaceAll).
  if (formatSpec.find_first_not_of(' ') == std::string_view::npos) return true;
  const ReadFormat f(formatSpec);
  const std::string_view rest = f.s.view().substr(std::min<std::size_t>(1, f.s.size()));
  switch (f.kind) {
    case 'F':
    case 'f': {
      const std::size_t separator = rest.find_first_of(".,");
      if (separator == std::string_view::npos) return AllDigits(rest);
      return AllDigits(rest.substr(0, separator)) && AllDigits(rest.substr(separator + 1));
    }
    case 'E':
    case 'e':
      return rest.empty() || IsMantissaDecimals(rest);
    default:
      return false;
  }
}

}  // namespace pelmix
