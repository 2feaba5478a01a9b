// pelmix-dos: the menu of a DOS drive's host directory, and the chosen batch file run in DOSBox
// with that directory mounted as C:.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelmix::dosbox {

// The emulator run when --emulator names none.
inline constexpr std::string_view kDefaultEmulator = "dosbox";
// The exit codes of an emulator that cannot be run, as shells give them.
inline constexpr int kEmulatorNotFoundExit = 127;
inline constexpr int kEmulatorNotRunExit = 126;

// Why the emulator's "mount c DIR" cannot take the directory, or "" when it can: DIR goes in
// double quotes, which its shell keeps blanks and ";<>|&" in, but a double quote would end them,
// a "%" is expanded, and a control character has no place on a command line.
std::string UnmountableReason(std::string_view directory);

// The start directory given to pelmix-dos, as what the launcher takes once the drive directory
// (drive, without symbolic links) is the current directory:
// - a host path (hostPath: it is one by the launcher's rule), from callerDirectory when it is
//   relative, becomes the same directory written from the drive directory ("./MENU/", or "" for
//   the drive directory itself); one outside the drive directory is an error;
// - a DOS path from the root ("\MENU\", "C:\MENU\") is taken from the drive directory, and one
//   relative to the current directory of C: ("C:MENU\") too; another drive is an error;
// - any other DOS path is relative to the drive directory already.
// False with a one-line error.
bool StartOnDrive(std::string_view arg, bool hostPath, const std::string& drive,
                  const std::string& callerDirectory, std::string& start, std::string& error);

// Whether the host path names a directory inside the drive directory (or the drive directory
// itself), symbolic links followed.
bool LiesOnDrive(const std::string& hostPath, const std::string& drive);

// The emulator's command line: the drive directory mounted as C:, then C: made current, the
// output batch called and the emulator left when it ends.
std::vector<std::string> EmulatorArguments(const std::string& emulator, const std::string& drive);

// Runs the program (found on PATH) with these arguments, argv[0] first, without a shell, and
// waits for it; Ctrl-C and Ctrl-\ go to it alone meanwhile. Returns its exit code (128 + n after
// signal n), or, with error set, kEmulatorNotFoundExit or kEmulatorNotRunExit when it could not
// be started.
int RunEmulator(const std::vector<std::string>& argv, std::string& error);

}  // namespace pelmix::dosbox
