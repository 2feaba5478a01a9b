#include "frontends/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace pelmix {
namespace {

// Alternate screen, no autowrap (a glyph whose width a terminal misjudges can never scroll the
// screen), hidden cursor, mouse: buttons, drags, any motion, SGR reports.
constexpr char kEnterSequence[] =
    "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr char kLeaveSequence[] =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                 SIGBUS, SIGFPE,  SIGILL, SIGABRT, SIGXCPU};
// Further signals whose default action ends the process; caught only while nobody else has
// claimed them (a profiler's SIGPROF, say), so that they too give the terminal back.
constexpr int kOtherEndingSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,  SIGXFSZ,
                                       SIGSYS,  SIGTRAP, SIGPIPE, SIGPWR,    SIGSTKFLT};
// Signals that a frame write holds off: their handlers write to the terminal and let the program
// go on, so they must not cut a sequence of the frame. The ending signals are not held, for a
// terminal that takes no output would hold them for ever; their way out cancels a cut sequence.
constexpr int kHeldSignals[] = {SIGTSTP, SIGCONT};

// CAN: a terminal drops the escape sequence it is reading, so that what follows reads whole.
constexpr char kCancel = '\x18';
// How long the way out waits for a terminal that takes no output before it drops the restoring
// sequences: a stalled terminal must not keep the program from ending.
constexpr int kLeaveWaitMs = 500;

int g_fd = -1;
int g_wake[2] = {-1, -1};
termios g_saved{};
volatile sig_atomic_t g_entered = 0;  // taken over and not yet given back for good
volatile sig_atomic_t g_writing = 0;  // a frame write is under way and may stop inside a sequence
std::atomic<unsigned> g_notices{0};   // lock-free, so signal-safe
struct sigaction g_previous[NSIG];
bool g_atExitInstalled = false;

void WriteRaw(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(g_fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

termios RawModes() {
  termios raw = g_saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  // Signals stay on for the suspend key alone: Ctrl-C must arrive as a byte (it is STOP), and
  // Ctrl-\ has no meaning here.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Takes the terminal over, or takes it back after a stop (async-signal-safe).
void ApplyModes() {
  const termios raw = RawModes();
  tcsetattr(g_fd, TCSAFLUSH, &raw);
  WriteRaw(kEnterSequence, sizeof kEnterSequence - 1);
}

std::int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Writes the restoring sequences without ever blocking for longer than kLeaveWaitMs, and drops
// them after that (async-signal-safe). When the terminal's output queue is full, what waits in it
// is a picture about to be left: it is discarded to make room, and CAN ends whatever sequence it
// may have cut.
void WriteLeaveSequence() {
  char bytes[sizeof kLeaveSequence];  // CAN and the sequence, without the final NUL
  bytes[0] = kCancel;
  std::memcpy(bytes + 1, kLeaveSequence, sizeof kLeaveSequence - 1);
  const char* data = g_writing ? bytes : bytes + 1;
  std::size_t size = sizeof bytes - (g_writing ? 0 : 1);
  const int flags = fcntl(g_fd, F_GETFL);
  if (flags >= 0) fcntl(g_fd, F_SETFL, flags | O_NONBLOCK);
  const std::int64_t deadline = NowMs() + kLeaveWaitMs;
  bool discarded = false;
  while (size > 0) {
    const ssize_t n = write(g_fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;  // the terminal is gone
    if (!discarded) {
      discarded = true;
      tcflush(g_fd, TCOFLUSH);
      data = bytes;  // the whole of it again, for a part may have been discarded
      size = sizeof bytes;
      continue;
    }
    const std::int64_t left = deadline - NowMs();
    if (left <= 0) break;
    pollfd out{g_fd, POLLOUT, 0};
    poll(&out, 1, static_cast<int>(left));
  }
  if (flags >= 0) fcntl(g_fd, F_SETFL, flags);
}

// Gives the terminal back without forgetting that the program owns it (async-signal-safe). The
// modes come first and at once (TCSANOW: a drain would wait for a terminal that may never read),
// so that a signal that ends the program while the sequences wait finds them restored; the
// input not yet read is discarded last, mouse reports sent meanwhile included.
void LeaveModes() {
  const int saved = errno;
  tcsetattr(g_fd, TCSANOW, &g_saved);
  WriteLeaveSequence();
  tcflush(g_fd, TCIFLUSH);
  errno = saved;
}

void Notify(unsigned notice) {
  g_notices.fetch_or(notice);
  const char byte = 1;
  const int saved = errno;
  [[maybe_unused]] ssize_t n = write(g_wake[1], &byte, 1);
  errno = saved;
}

void OnFatalSignal(int sig) {
  RestoreTerminal();
  sigaction(sig, &g_previous[sig], nullptr);
  raise(sig);  // delivered with the old action once this handler returns
}

void OnStop(int) {
  const int saved = errno;
  if (g_entered) LeaveModes();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued: OnContinue has taken the terminal back.
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
  errno = saved;
}

void OnContinue(int) {
  const int saved = errno;
  // In the background (bg), touching the terminal would stop the program again; the next
  // continue in the foreground takes it back.
  if (g_entered && tcgetpgrp(g_fd) == getpgrp()) {
    ApplyModes();
    Notify(kNoticeResumed);
  }
  errno = saved;
}

void OnResize(int) { Notify(kNoticeResized); }

void Install(int sig, void (*handler)(int), bool keepIgnored) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, nullptr, &g_previous[sig]);
  if (keepIgnored && g_previous[sig].sa_handler == SIG_IGN) return;  // e.g. under nohup
  sigaction(sig, &action, nullptr);
}

void AtExit() { RestoreTerminal(); }

}  // namespace

bool EnterTerminal(std::string& error) {
  if (g_fd >= 0) return true;
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot open the terminal /dev/tty: ") + std::strerror(errno);
    return false;
  }
  if (tcgetattr(fd, &g_saved) != 0) {
    error = std::string("/dev/tty is not a terminal: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  g_fd = fd;
  for (int sig : kFatalSignals) {
    const bool keepIgnored = sig == SIGINT || sig == SIGHUP || sig == SIGQUIT || sig == SIGTERM;
    Install(sig, OnFatalSignal, keepIgnored);
  }
  for (int sig : kOtherEndingSignals) {
    struct sigaction current {};
    sigaction(sig, nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) {
      Install(sig, OnFatalSignal, false);
    }
  }
  Install(SIGTSTP, OnStop, true);
  Install(SIGCONT, OnContinue, false);
  Install(SIGWINCH, OnResize, false);
  if (!g_atExitInstalled) {
    g_atExitInstalled = true;
    std::atexit(AtExit);
  }
  g_entered = 1;
  ApplyModes();
  return true;
}

void RestoreTerminal() {
  if (!g_entered) return;
  g_entered = 0;
  LeaveModes();
}

int TerminalFd() { return g_fd; }
int WakeFd() { return g_wake[0]; }

unsigned TakeTerminalNotices() {
  char buffer[64];
  while (read(g_wake[0], buffer, sizeof buffer) > 0) {
  }
  return g_notices.exchange(0);
}

TerminalSize QueryTerminalSize() {
  winsize ws{};
  if (g_fd < 0 || ioctl(g_fd, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_col, ws.ws_row};
}

bool WriteTerminal(std::string_view bytes) {
  sigset_t held, old;
  sigemptyset(&held);
  for (int sig : kHeldSignals) sigaddset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, &old);
  g_writing = 1;
  bool ok = true;
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t n = write(g_fd, data, size);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      ok = false;
      break;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  g_writing = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

}  // namespace pelmix
