/*
 * Screens the environment for two separate reasons not to start, each given as a message, with
 * nothing returned meaning go ahead. TerminalTypeTrouble looks TERM up with FindTerminfoEntry, in
 * directories its caller passes in, and hands the raw bytes to CursorAddressingOf. Only a definite
 * kAbsent refuses the terminal; a missing or unreadable entry lets it through. LocaleTrouble reads
 * the environment itself and switches the process's LC_CTYPE for a moment to learn the character
 * set.
 */
#include "frontends/terminal/terminal_type.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "text/utf8.h"

namespace pelmix {
namespace {

constexpr int kLegacyMagic = 0432;     // numbers of 16 bits
constexpr int kExtendedMagic = 01036;  // numbers of 32 bits
// Counted from 0, so an entry needs at least 11 strings to reach it.
constexpr int kCursorAddress = 10;     // cup among the string capabilities
constexpr std::size_t kMaxEntryBytes = 1 << 16;

// Reads a signed little-endian number whatever the host's byte order: FE FF gives -2. The caller
// must make sure that at + 1 lies inside s.
int Short(std::string_view s, std::size_t at) {
  const auto lo = static_cast<std::uint8_t>(s[at]);
  const auto hi = static_cast<std::uint8_t>(s[at + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// "ISO-8859-1" and "iso88591" alike.
std::string Normalised(std::string_view codeset) {
  std::string n;
  for (char c : codeset) {
    // The casts matter: isalnum and tolower are undefined for a negative char other than EOF.
    if (std::isalnum(static_cast<unsigned char>(c)))
      n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return n;
}

}  // namespace

CursorAddressing CursorAddressingOf(std::string_view entry) {
  // The header is six 16-bit numbers, 12 bytes, so the reads up to offset 8 stay in bounds.
  if (entry.size() < 12) return CursorAddressing::kUnreadable;
  const int magic = Short(entry, 0);
  if (magic != kLegacyMagic && magic != kExtendedMagic) return CursorAddressing::kUnreadable;
  const int namesSize = Short(entry, 2);
  const int booleans = Short(entry, 4);
  const int numbers = Short(entry, 6);
  const int strings = Short(entry, 8);
  if (namesSize < 0 || booleans < 0 || numbers < 0 || strings < 0) {
    return CursorAddressing::kUnreadable;
  }
  // With 21 bytes of names and 38 booleans this is 71, padded to 72; 15 legacy numbers move it to
  // 102, and the offset of cup is then at 102 + 20 = 122.
  std::size_t at = 12 + static_cast<std::size_t>(namesSize) + static_cast<std::size_t>(booleans);
  at += at % 2;  // the numbers begin on an even byte
  at += static_cast<std::size_t>(numbers) * (magic == kExtendedMagic ? 4 : 2);
  if (strings <= kCursorAddress) return CursorAddressing::kAbsent;
  const std::size_t offsetAt = at + 2 * static_cast<std::size_t>(kCursorAddress);
  if (offsetAt + 2 > entry.size()) return CursorAddressing::kUnreadable;
  // -1 absent, -2 cancelled.
  return Short(entry, offsetAt) >= 0 ? CursorAddressing::kPresent : CursorAddressing::kAbsent;
}

std::vector<std::string> TerminfoDirectories() {
  static const char* const kSystem[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                                        "/usr/lib/terminfo"};
  std::vector<std::string> dirs;
  if (const char* t = std::getenv("TERMINFO"); t != nullptr && *t != '\0') dirs.push_back(t);
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    dirs.push_back(std::string(home) + "/.terminfo");
  }
  if (const char* list = std::getenv("TERMINFO_DIRS"); list != nullptr) {
    std::string_view rest = list;
    for (;;) {
      // The last element has no colon, so npos is cut to the size, which ends the loop below. A
      // list ending in a colon gets one more, empty, round.
      const std::size_t colon = std::min(rest.find(':'), rest.size());
      const std::string_view dir = rest.substr(0, colon);
      if (dir.empty()) {
        dirs.insert(dirs.end(), std::begin(kSystem), std::end(kSystem));
      } else {
        dirs.emplace_back(dir);
      }
      if (colon == rest.size()) break;
      rest.remove_prefix(colon + 1);
    }
  }
  // May repeat directories already listed; that costs only extra lookups, since the first hit
  // wins.
  dirs.insert(dirs.end(), std::begin(kSystem), std::end(kSystem));
  return dirs;
}

std::optional<std::string> FindTerminfoEntry(std::string_view term,
                                             const std::vector<std::string>& directories) {
  if (term.empty() || term.find('/') != std::string_view::npos || term == "." || term == "..") {
    return std::nullopt;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  // Unsigned, so that a byte above 127 still indexes kHex in range; 'x' is 0x78 and gives "78".
  const auto first = static_cast<std::uint8_t>(term[0]);
  const std::string letter(1, term[0]);
  const std::string hex = {kHex[first >> 4], kHex[first & 15]};
  for (const std::string& dir : directories) {
    for (const std::string& sub : {letter, hex}) {
      std::ifstream in(dir + "/" + sub + "/" + std::string(term), std::ios::binary);
      if (!in) continue;
      std::string entry;
      char buffer[4096];
      // A short last read sets the stream's fail state, yet its bytes count: gcount, not the
      // state, decides.
      while (entry.size() < kMaxEntryBytes && in.read(buffer, sizeof buffer).gcount() > 0) {
        entry.append(buffer, static_cast<std::size_t>(in.gcount()));
      }
      // The first file that opens settles the search, even an empty one, which is then
      // kUnreadable.
      return entry;
    }
  }
  return std::nullopt;
}

std::optional<std::string> TerminalTypeTrouble(const char* term,
                                               const std::vector<std::string>& directories) {
  const std::string_view type = term == nullptr ? "" : term;
  if (type.empty()) {
    return "TERM is not set, so the kind of terminal is unknown: the menu needs one with cursor "
           "addressing, such as xterm";
  }
  if (type == "dumb") {
    return "a dumb terminal (TERM=dumb) cannot show the menu: it needs one with cursor "
           "addressing, such as xterm";
  }
  const std::optional<std::string> entry = FindTerminfoEntry(type, directories);
  // A kind that terminfo does not know is taken as xterm, as most terminals are.
  if (entry && CursorAddressingOf(*entry) == CursorAddressing::kAbsent) {
    return "the terminal TERM=" + PrintableUtf8(type) +
           " has no cursor addressing, so it cannot show the menu: use one such as xterm";
  }
  return std::nullopt;
}

std::optional<std::string> LocaleTrouble() {
  const char* source = nullptr;
  const char* value = nullptr;
  // A variable set to an empty string is passed over like an unset one.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') {
      source = name;
      value = v;
      break;
    }
  }
  const std::string_view locale = value == nullptr ? "" : value;
  // The C locale says nothing of the terminal, which is UTF-8 nearly everywhere.
  if (locale.empty() || locale == "C" || locale == "POSIX") return std::nullopt;
  std::string codeset;
  if (setlocale(LC_CTYPE, value) != nullptr) {
    // Copied at once, as a later setlocale may overwrite the string nl_langinfo returns.
    codeset = nl_langinfo(CODESET);
    setlocale(LC_CTYPE, "C");
  } else {
    // A locale that is not installed: its name tells its character set, if anything does.
    const std::size_t dot = locale.find('.');
    if (dot != std::string_view::npos) {
      // "de_DE.UTF-8@euro" gives "UTF-8"; without an '@' the length is huge and substr stops at
      // the end.
      codeset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
    }
  }
  // A codeset still empty here counts as not UTF-8, and the message then leaves out its "but"
  // part.
  if (Normalised(codeset) == "utf8") return std::nullopt;
  return "the locale " + PrintableUtf8(locale) + " (" + source + ") is not UTF-8" +
         (codeset.empty() ? "" : " but " + PrintableUtf8(codeset)) +
         ": the menu is drawn in UTF-8 and needs a UTF-8 locale, such as " + source + "=C.UTF-8";
}

}  // namespace pelmix
