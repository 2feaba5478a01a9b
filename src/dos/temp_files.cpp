// The temporary files of rewrites under way, kept where a signal handler can reach them: an
// ending signal (hang-up, interrupt, quit, terminate) removes them before the program ends, as
// every other end of the program does. Only async-signal-safe calls happen in the handler.
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "dos/host.h"

namespace pelmix::dos {
namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr int kSlots = 8;  // files written at once; one more is still written, only not kept here

struct Slot {
  char path[PATH_MAX];
  volatile sig_atomic_t used;
};
Slot g_slots[kSlots];
struct sigaction g_before[NSIG];  // the action each signal had before this one took over

void RemoveTempFiles() {
  for (Slot& s : g_slots) {
    if (s.used) unlink(s.path);
  }
}

void OnEndingSignal(int sig, siginfo_t* info, void* context) {
  const int saved = errno;
  struct sigaction mine;
  sigaction(sig, &g_before[sig], &mine);
  const struct sigaction& before = g_before[sig];
  if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_DFL) {
    RemoveTempFiles();
    raise(sig);  // held while this handler runs; ends the program as soon as it returns
    errno = saved;
    return;
  }
  if (before.sa_flags & SA_SIGINFO) {
    before.sa_sigaction(sig, info, context);
  } else if (before.sa_handler != SIG_IGN) {
    before.sa_handler(sig);
  }
  // The program's own handler has had its say: when it has left the signal to end the program
  // (the default action again, the signal raised), the files go; else the program goes on.
  struct sigaction now;
  sigset_t pending;
  sigaction(sig, nullptr, &now);
  sigpending(&pending);
  if ((now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_DFL && sigismember(&pending, sig)) {
    RemoveTempFiles();
  } else if ((now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == before.sa_handler) {
    sigaction(sig, &mine, nullptr);
  }
  errno = saved;
}

// Puts the handler in front of whatever handles each ending signal now, unless it is there
// already or the signal is ignored (under nohup, say).
void CatchEndingSignals() {
  for (int sig : kEndingSignals) {
    struct sigaction current;
    if (sigaction(sig, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == OnEndingSignal) continue;
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) continue;
    g_before[sig] = current;
    struct sigaction action {};
    action.sa_sigaction = OnEndingSignal;
    action.sa_mask = current.sa_mask;
    action.sa_flags = (current.sa_flags & SA_RESTART) | SA_SIGINFO;
    sigaction(sig, &action, nullptr);
  }
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

int KeepTempName(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  CatchEndingSignals();
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = g_slots[i];
    if (s.used) continue;
    std::memcpy(s.path, path.c_str(), path.size() + 1);
    s.used = 1;
    return i;
  }
  return -1;
}

void ForgetTempName(int slot) {
  if (slot >= 0 && slot < kSlots) g_slots[slot].used = 0;
}

}  // namespace pelmix::dos
