// The start directory made ready before any screen opens, so that a mistyped one gets a clear
// line instead of an empty menu.
#pragma once

#include <string>
#include <vector>

namespace pelmix {

// Exit code of a command line that cannot be run: a start directory that does not exist or is
// no directory, an unknown option.
inline constexpr int kCommandLineExit = 2;

// Prepares the first of args (the arguments after the program's name), the start directory:
// - with "/" in it and naming an existing host directory, it is that directory written as a
//   host path, and becomes its DOS path (dos::DosPathOfHostDirectory); any other argument with
//   "/" stays a switch;
// - a DOS path without its final "\" that names a directory gets it;
// - a DOS path that names no directory is an error: false, with error one line such as
//   "MENU\NOSUCH\: no such directory" or "MENU\README.BAT\: not a directory".
// The empty path and a drive alone ("C:") are the current directory. Preparing twice changes
// nothing more.
bool PrepareStartDirectory(std::vector<std::string>& args, std::string& error);

}  // namespace pelmix
