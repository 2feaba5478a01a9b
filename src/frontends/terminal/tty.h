// The controlling terminal (/dev/tty), so that standard input and output may be redirected: raw
// mode, the alternate screen, mouse reports, and its restoration on every way out (normal end,
// exit hook, signals, crashes, suspension). One terminal per process: signal handlers reach it.
#pragma once

#include <string>
#include <string_view>

namespace pelmix {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// What happened to the terminal behind the program's back since the last TakeTerminalNotices.
inline constexpr unsigned kNoticeResized = 1;
inline constexpr unsigned kNoticeResumed = 2;  // continued after a stop: redraw everything

// Opens /dev/tty and takes it over (raw mode, alternate screen, hidden cursor, no line wrap,
// any-motion mouse tracking with SGR reports), with signal handlers and an exit handler that
// give it back. False, with a one-line reason in error, when there is no usable terminal.
bool EnterTerminal(std::string& error);

// Gives the terminal back as it was found (attributes, mouse modes, main screen, cursor, line
// discipline), discarding unread input. Safe to call twice and from a signal handler. Never
// blocks for long: a terminal that takes no output loses the restoring sequences (its modes
// are still restored).
void RestoreTerminal();

int TerminalFd();  // the terminal, or -1
int WakeFd();      // readable while notices wait (resize, resume), for poll()
unsigned TakeTerminalNotices();
TerminalSize QueryTerminalSize();

// Writes all of bytes to the terminal, with suspend and continue held off meanwhile so that
// their restoration never cuts an escape sequence in two (an ending signal may: the way out
// cancels the cut sequence). False when the terminal is gone.
bool WriteTerminal(std::string_view bytes);

}  // namespace pelmix
