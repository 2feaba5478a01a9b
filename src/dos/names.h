// DOS names for host names. Pure functions of bytes: they read no directory.
//
// A host name is converted from UTF-8 to Shift-JIS (CP932) when it is well-formed UTF-8, else
// taken as bytes; if that, in upper case, is an 8.3 name it is the DOS name, otherwise the entry
// gets an alias "STEM~N.EXT" as on a long-name file system. Aliases are numbered in the byte
// order of the host names, hidden names (beginning with ".") after all others, and avoid every
// other name of the directory, so they stay the same while the directory does not change, and
// a hidden file never changes another file's alias.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pelmix::dos {

// ASCII letters in upper case; the second bytes of double-byte characters stay.
std::string Upper(std::string_view s);

// An upper-case 8.3 name: "NAME" or "NAME.EXT", 1-8 and 1-3 bytes of letters, digits, bytes
// from 0x80 and !#$%&'()-@^_`{}~, double-byte characters whole.
bool IsShortName(std::string_view upper);

// What an alias is made of: up to six bytes of stem and up to three of extension, from an
// upper-case name without its leading dots, with blanks and dots left out and bytes that a DOS
// name cannot hold replaced by "_"; a stem of "_" when nothing is left. An extension longer than
// three bytes joins the stem, so that "menu.bat~" does not pass for a ".BAT" file.
struct AliasParts {
  std::string stem;
  std::string ext;  // without its "."
};
AliasParts SplitForAlias(std::string_view upper);

// Alias numbers run from 1 to below this.
inline constexpr int kAliasNumbers = 1000000;

// "STEM~N.EXT": the stem cut, without splitting a double-byte character, to what the number
// leaves of eight bytes.
std::string NumberedAlias(const AliasParts& parts, int n);

// The first alias (N from 1) of an upper-case name that taken does not hold; empty when every
// number is taken.
std::string MakeAlias(std::string_view upper, const std::set<std::string>& taken);

// The Shift-JIS form of a host name. exact is false when some character had no Shift-JIS code
// and was replaced by "_" (such a name is never a DOS name itself, only an alias stem).
std::string ShiftJisForm(std::string_view host, bool& exact);

// The host name for a DOS name: UTF-8 when the bytes are Shift-JIS that converts, else bytes.
std::string HostForm(std::string_view dos);

struct NameEntry {
  std::string host;
  std::string shiftJis;  // upper case
  std::string dos;       // empty when no name could be given
};

// The entries of one directory with their DOS names, in the byte order of the host names. The
// 8.3 names are given first, so that an alias never takes the name of another entry, then the
// aliases of visible names, then those of hidden names.
std::vector<NameEntry> NameTable(std::vector<std::string> hostNames);

}  // namespace pelmix::dos
