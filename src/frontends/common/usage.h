// What --help prints: a front end's synopsis, then the command line that every front end hands
// to the launcher, then the front end's own options. pelmix(1) tells the same at more length;
// a change here belongs there too.
#pragma once

#include <string_view>

namespace pelmix {

// Holds the help texts as separate pieces that a front end's Help() joins into one string, which
// RunProgram writes unchanged to standard output. pelmix-dos, for one, joins its synopsis,
// kLauncherArguments and kDosOptions. Each piece ends with a newline, and kLauncherArguments and
// the two option lists begin with one, so joining leaves a blank line between sections. The raw
// strings keep quotes and backslashes as typed, but a closing parenthesis directly followed by a
// double quote would end one early. The exit codes given here for --print are explained only in
// kFrontEndOptions, so a help text needs both pieces.
inline constexpr std::string_view kPelmixSynopsis =
    R"(Usage: pelmix [--help] [--version] [--check] [--mouse-only] [--print]
              [START-DIRECTORY] [SWITCH...]
Pops up a menu of the menu batch files and subdirectories of START-DIRECTORY,
worked with the mouse or the keys, in a UTF-8 terminal of at least 80 x 24
(with mouse reporting for the mouse). Exit code 0 after a normal end (with a
choice or without), 255 after Ctrl-C (STOP), 1 without a terminal, 2 for a
start directory that does not exist or is no directory, or an unknown option,
or the DOS error code of a run-time error; with --print, see below.
)";

// The code 91 for a usage error differs from the default of UsageExit, which a front end may
// override. With --print on a command line that cannot be read, the start-up returns
// kPrintErrorExit without asking UsageExit.
inline constexpr std::string_view kScriptSynopsis =
    R"(Usage: pelmix-script [--help] [--version] [--host=FILE] [--mouse-only] [--print]
                     SCRIPT [START-DIRECTORY] [SWITCH...]
Runs the menu without a terminal, driven by the events of SCRIPT ("-" reads
standard input), and writes the screen dumps that the script asks for. Exit
code: the program's own; 90 when the script runs out while the program waits
for input; 91 for a usage error, a bad script or a dump that cannot be written.
)";

// The exit codes are given by reference to pelmix, so a change to those in kPelmixSynopsis changes
// what this text says too.
inline constexpr std::string_view kWindowSynopsis =
    R"(Usage: pelmix-window [--help] [--version] [--scale=N] [--host=FILE]
                     [--mouse-only] [--print] [START-DIRECTORY] [SWITCH...]
Pops up the same menu in a window that shows the PC-9801's screen dot for dot:
the graphics under the menu, the pointer, the 16-dot characters. F11 switches
to full screen and back; Ctrl-C or closing the window ends as STOP. Exit code
as for pelmix; 1 without a display, 2 for a usage error.
)";

// A default in brackets is written as the switch takes it: [7- white] means /B7-, white without
// reverse video, while [4 green] means /C4, green in reverse video, which makes the highlighted
// entry stand out. The ignored arguments are named only after the front end has closed, when the
// message no longer lands on the menu's screen.
inline constexpr std::string_view kLauncherArguments =
    R"(
START-DIRECTORY is a DOS path with "\" between names (MENU\, MENU\TOOLS\; the
final "\" may be left out), relative to the current directory, or from the root
when it begins with "\" or a drive (C:\). A host path (MENU/, ./menu,
/home/me/menu/: with "/" and no "\", or a host directory and "/" after it)
stands for the DOS path of its directory; any other argument that begins with
"/" is a switch (/var is /V). Without it the current directory is listed.
What no switch reads is ignored and named on standard error at the end.

Switches (either case; a later one wins; the default in brackets):
  /Bn[-]   colour of the entries [7- white]
  /Cn[-]   colour of the highlighted entry or title [4 green]
  /Wn[-]   colour of the frame and its title [5- cyan]
  /Hn[-]   note window: colour of the note and computed values [6- yellow]
  /Kn[-]   note window: colour of its frame [3- magenta]
  /Jn[-]   note window: colour of the input values [7- white]
           n: 0 black, 1 blue, 2 red, 3 magenta, 4 green, 5 cyan, 6 yellow,
           7 white (8, 9 or none: black); reverse video unless "-" follows n
  /Un      underline every n-th entry (n 1-9; /U alone: every 5th) [none]
  /SF+     sort by file name, ascending; /SF descending [no sorting]
  /SC+     sort by description, ascending; /SC descending
  /Xnnn    put the pointer at x (0-639 pixels) when the menu opens
  /Ynnn    put the pointer at y (0-399 pixels) when the menu opens
           [the pointer stays where it is; with one of them given, or with /Q,
           the other one is 80 or 200]
  /V       write jw_pro.bat without its three set-up lines
  /Q       two-button mouse driver: the pointer starts at /X /Y every time

The choice is written to jw_pro.bat and jwc_temp.txt in the current directory.

Keys in the menu (the highlight does not wrap):
  Up, Down     the previous or next entry (from no entry: the last or first)
  Home, End    the first or last entry
  Enter        as the left button on the highlighted entry: choose it, open
               the directory, or on the title line go up one level
  Right, Space as the right button: open the highlighted entry's note or sheet
  Left, Backspace  up one level, as the title line
  Esc, q       leave without a choice
A note closes with Esc, q, Enter or Space (or the right button); a value sheet
has its own keys and closes with Esc.
)";

// These are the options that the start-up itself adds to every front end's list, so one added
// there needs its lines here. Under --print the exit codes here replace those of the synopsis. The
// list ends with an entry, so pieces such as kCheckOption can follow it directly.
inline constexpr std::string_view kFrontEndOptions = R"(
Options:
  -h, --help     show this text and exit
  -V, --version  show the version and exit
  --mouse-only   the menu and the notes take no keys, as on the PC-9801: keys
                 typed meanwhile wait for the next value sheet
  --print        after a choice, write the chosen batch file's host path and a
                 newline on standard output; exit code 0 after a choice, 1
                 without one, 130 after Ctrl-C (STOP), 2 for every error
)";

// The 127 is kEmulatorNotFoundExit from drive.h. After a choice the emulator runs only if this run
// wrote jw_pro.bat; otherwise the program ends with 1.
inline constexpr std::string_view kDosSynopsis =
    R"(Usage: pelmix-dos [--help] [--version] [--emulator=PROGRAM] [--mouse-only]
                  DRIVE-DIRECTORY [START-DIRECTORY] [SWITCH...]
Pops up the menu of START-DIRECTORY in the terminal as pelmix does, with the
host directory DRIVE-DIRECTORY, a DOS's drive C:, as the current directory; after
a choice, runs jw_pro.bat in DOSBox with DRIVE-DIRECTORY mounted as C:.
START-DIRECTORY is relative to DRIVE-DIRECTORY; one from the root (\MENU\ or
C:\MENU\) is taken from DRIVE-DIRECTORY, and a host path must lie inside it.
Exit code: the emulator's after a choice (127 when it cannot be found), 0 after
leaving without a choice, 255 after Ctrl-C (STOP), 1 without a terminal or when
jw_pro.bat cannot be written, 2 for a usage error or a directory that cannot
be used, or the DOS error code of a run-time error.
)";

// Stands in place of kFrontEndOptions because pelmix-dos refuses --print. The lines on the shared
// options are therefore held twice, and a change to one belongs in both. The program named as the
// usual one must agree with kDefaultEmulator.
inline constexpr std::string_view kDosOptions = R"(
Options:
  -h, --help     show this text and exit
  -V, --version  show the version and exit
  --emulator=PROGRAM
                 run PROGRAM instead of dosbox, with the same -c options
                 (DOSBox-X, whose PC-98 machine type runs PC-98 programs)
  --mouse-only   the menu and the notes take no keys, as on the PC-9801
)";

// Has no heading or leading newline, since it continues an option list. Its descriptions start
// after 17 characters, the same column as in kFrontEndOptions.
inline constexpr std::string_view kCheckOption =
    R"(  --check        no menu: check the tree that it would show, every subdirectory,
                 one line per finding, "DOS-PATH: level: what, and what to do";
                 exit code 0 without errors and warnings, 1 with any
)";

// Also continues a list, but with descriptions after 13 characters, in line with kHostOption.
inline constexpr std::string_view kScaleOption =
    R"(  --scale=N  each dot of the picture as N x N pixels (1-16; default the largest
             that fits the display)
)";

// The option with its indent is already 13 characters long, which fills the column before the
// descriptions, so the description starts on the next line.
inline constexpr std::string_view kHostOption = R"(  --host=FILE
             the host's screen under the menu: a PNG picture put into the graphics
             planes, or a file of the script language's set-up commands
)";

}  // namespace pelmix
