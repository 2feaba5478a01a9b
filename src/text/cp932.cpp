#include "text/cp932.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>

namespace pelmix {
namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

iconv_t Open(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd != kNoDescriptor) return cd;
  // A host without CP932 still knows plain Shift-JIS.
  const bool toShiftJis = std::string_view(to) == "CP932";
  return toShiftJis ? iconv_open("SHIFT_JIS", from) : iconv_open(to, "SHIFT_JIS");
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Converts all of in; nothing when iconv stops at a byte that it cannot convert. The descriptor
// is reset first, so that a failed conversion leaves nothing behind for the next.
std::optional<std::string> Convert(iconv_t cd, std::string_view in) {
  if (IsAscii(in)) return std::string(in);
  if (cd == kNoDescriptor) return std::nullopt;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string src(in);
  char* inPtr = src.data();
  std::size_t inLeft = src.size();
  std::string out;
  char buf[1024];
  while (inLeft > 0) {
    char* outPtr = buf;
    std::size_t outLeft = sizeof buf;
    const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buf, static_cast<std::size_t>(outPtr - buf));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return std::nullopt;
  }
  return out;
}

}  // namespace

// The two descriptors are opened once, on first use, and live as long as the program.
std::optional<std::string> Cp932ToUtf8(std::string_view sjis) {
  static const iconv_t cd = Open("UTF-8", "CP932");
  return Convert(cd, sjis);
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  static const iconv_t cd = Open("CP932", "UTF-8");
  return Convert(cd, utf8);
}

}  // namespace pelmix
