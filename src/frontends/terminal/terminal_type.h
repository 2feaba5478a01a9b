// Whether the terminal named by the environment can show the menu at all, asked before anything
// is written to it: a terminal without cursor addressing, or a locale that is not UTF-8, would
// get a screen of escape sequences and UTF-8 that it shows as garbage.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmix {

// What a compiled terminfo entry tells of cursor addressing (the string capability cup).
enum class CursorAddressing { kPresent, kAbsent, kUnreadable };

// Reads a compiled terminfo entry (the legacy format and the one with 32-bit numbers).
CursorAddressing CursorAddressingOf(std::string_view entry);

// The directories where terminfo entries are looked for, in order: $TERMINFO, ~/.terminfo,
// each of $TERMINFO_DIRS (an empty one standing for the system's), then the system's.
std::vector<std::string> TerminfoDirectories();

// The compiled entry of term from those directories ("x/xterm" or "78/xterm"); nothing when
// none is found, or term could name a path outside them.
std::optional<std::string> FindTerminfoEntry(std::string_view term,
                                             const std::vector<std::string>& directories);

// Nothing when a terminal of type term (nullptr: TERM unset) can show the menu; else the one-line
// reason. A type that terminfo does not know is taken as xterm-compatible.
std::optional<std::string> TerminalTypeTrouble(const char* term,
                                               const std::vector<std::string>& directories);

// Nothing when the locale that the environment names (LC_ALL, LC_CTYPE, then LANG) is UTF-8 or
// is the C locale, which says nothing of the terminal; else the one-line reason, which names
// LANG=C.UTF-8.
std::optional<std::string> LocaleTrouble();

}  // namespace pelmix
