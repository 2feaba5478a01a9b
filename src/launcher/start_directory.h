// The start directory made ready before any screen opens, so that a mistyped one gets a clear
// line instead of an empty menu.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/exit.h"

namespace pelmix {

// Whether the first argument is a host path: it does not begin with "/" and holds a "/" but no
// "\" ("MENU/", "./x", "../menu/"), it is "/" alone, or it begins with "/" and its text up to
// the second "/" names an existing host directory ("/home/me/menu/", "/etc/passwd", "/var/").
// Every other argument that begins with "/" is a switch, whatever exists on the host ("/var" is
// /V, "/X100/Y200" is /X).
bool IsHostPathArgument(std::string_view arg);

// Prepares the first of args (the arguments after the program's name), the start directory:
// - a host path (IsHostPathArgument) becomes the DOS path of the directory it names
//   (dos::DosPathOfHostDirectory); one that names no directory is an error, "MENU/NOSUCH/: no
//   such directory" or "/etc/passwd: not a directory"; any other argument with "/" stays a
//   switch, or nothing;
// - a DOS path without its final "\" that names a directory gets it;
// - a DOS path that names no directory is an error: false, with error one line such as
//   "MENU\NOSUCH\: no such directory" or "MENU\README.BAT\: not a directory".
// The empty path and a drive alone ("C:") are the current directory. Preparing twice changes
// nothing more.
bool PrepareStartDirectory(std::vector<std::string>& args, std::string& error);

}  // namespace pelmix
