#include "dos/names.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "text/cp932.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace pelmix::dos {
namespace {

std::uint8_t U8(char c) { return static_cast<std::uint8_t>(c); }

// A byte that may stand alone in a DOS name.
bool IsNameByte(std::uint8_t b) {
  if (b >= 'A' && b <= 'Z') return true;
  if (b >= '0' && b <= '9') return true;
  if (b >= 0x80) return true;  // katakana and the like; lead bytes are checked by the caller
  return std::strchr("!#$%&'()-@^_`{}~", b) != nullptr && b != 0;
}

// Checks one part of an upper-case name: 1..maxLen bytes, whole double-byte characters.
bool IsValidPart(std::string_view part, std::size_t maxLen) {
  if (part.empty() || part.size() > maxLen) return false;
  for (std::size_t i = 0; i < part.size(); ++i) {
    std::uint8_t b = U8(part[i]);
    if (SjisLeadByte(b)) {
      if (i + 1 >= part.size() || !SjisTrailByte(U8(part[i + 1]))) return false;
      ++i;
    } else if (!IsNameByte(b)) {
      return false;
    }
  }
  return true;
}

// Keeps whole double-byte characters and replaces what DOS names cannot hold.
std::string CleanPart(std::string_view s, std::size_t maxLen) {
  std::string r;
  for (std::size_t i = 0; i < s.size() && r.size() < maxLen; ++i) {
    std::uint8_t b = U8(s[i]);
    if (b == ' ' || b == '.') continue;
    if (SjisLeadByte(b)) {
      if (i + 1 < s.size() && SjisTrailByte(U8(s[i + 1]))) {
        if (r.size() + 2 > maxLen) break;
        r += s.substr(i, 2);
        ++i;
      } else {
        r += '_';
      }
    } else {
      r += IsNameByte(b) ? static_cast<char>(b) : '_';
    }
  }
  return r;
}

// The stem cut to at most n bytes without splitting a double-byte character.
std::string CutStem(const std::string& stem, std::size_t n) {
  std::size_t i = 0;
  while (i < stem.size()) {
    std::size_t w = SjisLeadByte(U8(stem[i])) ? 2 : 1;
    if (i + w > n) break;
    i += w;
  }
  return stem.substr(0, i);
}

}  // namespace

std::string Upper(std::string_view s) {
  std::string r(s);
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (SjisLeadByte(U8(r[i])) && i + 1 < r.size()) {
      ++i;
    } else if (r[i] >= 'a' && r[i] <= 'z') {
      r[i] = static_cast<char>(r[i] - 'a' + 'A');
    }
  }
  return r;
}

bool IsShortName(std::string_view upper) {
  std::size_t dot = upper.find('.');
  if (dot == std::string_view::npos) return IsValidPart(upper, 8);
  return IsValidPart(upper.substr(0, dot), 8) && IsValidPart(upper.substr(dot + 1), 3);
}

AliasParts SplitForAlias(std::string_view upper) {
  std::string_view s = upper;
  while (!s.empty() && s.front() == '.') s.remove_prefix(1);
  std::size_t dot = s.rfind('.');
  AliasParts parts;
  parts.ext = dot == std::string_view::npos ? "" : CleanPart(s.substr(dot + 1), 4);
  if (parts.ext.size() > 3) {
    parts.ext.clear();
    dot = std::string_view::npos;
  }
  parts.stem = CleanPart(s.substr(0, dot), 6);
  if (parts.stem.empty()) parts.stem.push_back('_');
  return parts;
}

std::string NumberedAlias(const AliasParts& parts, int n) {
  std::string tail(1, '~');
  tail += std::to_string(n);
  std::string alias = CutStem(parts.stem, 8 - tail.size());
  alias += tail;
  if (!parts.ext.empty()) {
    alias += '.';
    alias += parts.ext;
  }
  return alias;
}

std::string MakeAlias(std::string_view upper, const std::set<std::string>& taken) {
  const AliasParts parts = SplitForAlias(upper);
  for (int n = 1; n < kAliasNumbers; ++n) {
    std::string candidate = NumberedAlias(parts, n);
    if (!taken.count(candidate)) return candidate;
  }
  return "";
}

std::string ShiftJisForm(std::string_view host, bool& exact) {
  exact = true;
  if (!IsUtf8(host)) return std::string(host);  // raw bytes: maybe Shift-JIS
  if (auto whole = Utf8ToCp932(host)) return *whole;
  exact = false;
  std::string out;
  for (std::size_t i = 0; i < host.size();) {
    const std::size_t n = DecodeUtf8(host.substr(i)).length;
    if (auto one = Utf8ToCp932(host.substr(i, n))) {
      out += *one;
    } else {
      out += '_';
    }
    i += n;
  }
  return out;
}

std::string HostForm(std::string_view dos) { return Cp932ToUtf8(dos).value_or(std::string(dos)); }

std::vector<NameEntry> NameTable(std::vector<std::string> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  std::vector<NameEntry> table;
  table.reserve(hostNames.size());
  std::unordered_set<std::string> taken;
  taken.reserve(hostNames.size());
  for (std::string& host : hostNames) {
    bool exact = true;
    NameEntry e{std::move(host), "", ""};
    e.shiftJis = Upper(ShiftJisForm(e.host, exact));
    if (exact && IsShortName(e.shiftJis) && taken.insert(e.shiftJis).second) e.dos = e.shiftJis;
    table.push_back(std::move(e));
  }
  // Each alias is MakeAlias's: the first number whose alias is not taken. Names only ever join
  // taken, so the numbers that an earlier alias of the same stem and extension passed over are
  // still taken, and the search for the next one starts where that one ended. Without this a
  // directory of names sharing a stem cost the square of its size.
  // Hidden names (beginning with ".") take their aliases after all others, so that one coming
  // or going, such as the temporary file of a rewrite, never changes another file's alias.
  std::unordered_map<std::string, int> nextNumber;
  for (const bool hidden : {false, true}) {
    for (NameEntry& e : table) {
      if (!e.dos.empty() || (e.host.front() == '.') != hidden) continue;
      const AliasParts parts = SplitForAlias(e.shiftJis);
      int& n = nextNumber.try_emplace(parts.stem + '.' + parts.ext, 1).first->second;
      for (; n < kAliasNumbers; ++n) {
        std::string candidate = NumberedAlias(parts, n);
        if (taken.insert(candidate).second) {
          e.dos = std::move(candidate);
          ++n;
          break;
        }
      }
    }
  }
  return table;
}

}  // namespace pelmix::dos
