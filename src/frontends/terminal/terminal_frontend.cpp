/*
 * Runs the machine's text screen on a terminal, drawing in Present and collecting keys and mouse
 * reports in WaitForInput. Both work from the size recorded by TakeSize, which resets the
 * renderer's record and the decoder's row offset together, so drawing and mouse reports agree on
 * which screen row is at the top. Start has to succeed first, since the other calls use the
 * terminal it opens. A terminal that fails while drawing or reading ends the program.
 */
#include "frontends/terminal/terminal_frontend.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "text/exit.h"

namespace pelmix {
namespace {

// Monotonic, so that setting the system clock cannot stretch or cut short the decoder's waiting
// times.
std::int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

[[noreturn]] void TerminalLost() {
  RestoreTerminal();
  ExitProgram(1, "pelmix: the terminal has gone away");
}

}  // namespace

bool TerminalFrontEnd::Start(std::string& error) {
  if (!EnterTerminal(error)) return false;
  TakeSize(QueryTerminalSize());
  return true;
}

void TerminalFrontEnd::Stop() { RestoreTerminal(); }

void TerminalFrontEnd::TakeSize(TerminalSize size) {
  // After a resize or a stop the terminal's picture cannot be trusted: draw it all again.
  size_ = size;
  screen_ = TerminalScreen{};
  // TopRowFor gives 0 for a terminal that is too small; the row kept here is at least 1, and Fits
  // asks TopRowFor again instead of reading it.
  screen_.topRow = std::max(TopRowFor(size), 1);
  decoder_.topRow = screen_.topRow;
  showingTooSmall_ = false;
}

bool TerminalFrontEnd::Fits() const { return TopRowFor(size_) != 0; }

void TerminalFrontEnd::TakeNotices() {
  const unsigned notices = TakeTerminalNotices();
  if (notices == 0) return;
  const TerminalSize size = QueryTerminalSize();
  // A resume redraws even at the same size, because the alternate screen was left and entered
  // again; a resize notice that finds the size unchanged draws nothing new.
  if ((notices & kNoticeResumed) || size.columns != size_.columns || size.rows != size_.rows) {
    TakeSize(size);
  }
}

void TerminalFrontEnd::Present(Machine& machine) {
  TakeNotices();
  out_.clear();
  if (!Fits()) {
    // Written once per size: TakeSize clears the flag, so a further resize writes the message
    // afresh.
    if (!showingTooSmall_) RenderTooSmall(size_, screen_, out_);
    showingTooSmall_ = true;
  } else {
    showingTooSmall_ = false;
    RenderFrame(machine, screen_, out_);
  }
  if (!out_.empty() && !WriteTerminal(out_)) TerminalLost();
}

void TerminalFrontEnd::WaitForInput(Machine& machine) {
  for (;;) {
    pollfd fds[2] = {{TerminalFd(), POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    const int ready = poll(fds, 2, InputTimeout(decoder_, NowMs()));
    // An interrupted poll is no failure: with ready below 0 neither descriptor is looked at, and
    // the loop goes on to ExpireInput.
    if (ready < 0 && errno != EINTR) TerminalLost();
    events_.clear();
    if (ready > 0 && fds[1].revents != 0) Present(machine);  // resized or resumed
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      char buffer[4096];
      const ssize_t n = read(TerminalFd(), buffer, sizeof buffer);
      if (n > 0) {
        DecodeInput(decoder_, std::string_view(buffer, static_cast<std::size_t>(n)), NowMs(),
                    events_);
      } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
        TerminalLost();
      } else if (n == 0 && (fds[0].revents & (POLLHUP | POLLERR))) {
        TerminalLost();  // hung up: it stays readable with nothing to read, for ever
      }
    } else if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
      TerminalLost();
    }
    // Runs on every pass, also when poll timed out with nothing to read, which is how a lone ESC
    // gets through.
    ExpireInput(decoder_, NowMs(), events_);
    bool posted = false;
    for (const InputEvent& e : events_) {
      if (!Fits()) {
        // Without a picture, clicks and keys would act on what the user cannot see; the keys
        // that the message offers to leave with are STOP.
        const bool leaves = e.kind == InputEvent::Kind::kStop ||
                            (e.kind == InputEvent::Kind::kKey &&
                             (e.code == 'q' || e.code == 'Q' || e.code == kEscByte));
        if (!leaves) continue;
        PostEvent(machine, InputEvent{InputEvent::Kind::kStop});
      } else {
        PostEvent(machine, e);
      }
      posted = true;
    }
    if (posted) return;
  }
}

}  // namespace pelmix
