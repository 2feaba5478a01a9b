/*
 * Turns the arguments of pelmix-dos into paths on the mounted drive and runs the emulator on that
 * drive. The path checks compare resolved paths as text, so drive must come in already resolved,
 * as the caller's realpath leaves it. UnmountableReason has to pass the drive before
 * EmulatorArguments puts it between quotes. RunEmulator then starts that command line in a child
 * process and turns its end into an exit code.
 */
#include "frontends/dosbox/drive.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "text/utf8.h"

namespace pelmix::dosbox {
namespace {

// The path without symbolic links, "." and ".."; "" when it names nothing.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) == nullptr ? std::string() : std::string(resolved);
}

// The part of path below drive ("" for drive itself); false when path lies outside it.
bool BelowDrive(const std::string& path, const std::string& drive, std::string& below) {
  if (path == drive) {
    below.clear();
    return true;
  }
  // The final slash keeps a sibling out: with drive "/dos", "/dos2/MENU" does not match "/dos/".
  // The root already ends in its slash.
  const std::string prefix = drive == "/" ? drive : drive + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return false;
  below = path.substr(prefix.size());
  return true;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// The caller puts the result after "path holds", so each reason is a noun phrase.
std::string UnmountableReason(std::string_view directory) {
  for (const char ch : directory) {
    // Where char is signed, the bytes of UTF-8 characters would be negative and count as control
    // characters without this cast.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return "a control character";
    if (c == '"') return "a double quote";
    if (c == '%') return "a \"%\"";
  }
  return "";
}

bool StartOnDrive(std::string_view arg, bool hostPath, const std::string& drive,
                  const std::string& callerDirectory, std::string& start, std::string& error) {
  const std::string given(arg);
  if (hostPath) {
    const std::string full = given[0] == '/' ? given : callerDirectory + "/" + given;
    const std::string resolved = Resolved(full);
    if (resolved.empty()) {
      error = PrintableUtf8(given) + ": no such directory";
      return false;
    }
    std::string below;
    if (!BelowDrive(resolved, drive, below)) {
      error = PrintableUtf8(given) + ": not inside the drive directory " + PrintableUtf8(drive);
      return false;
    }
    // Written from the drive directory, so that the launcher finds it there.
    start = below.empty() ? "" : "./" + below + "/";
    return true;
  }
  std::string_view rest = arg;
  if (rest.size() >= 2 && rest[1] == ':' && IsDriveLetter(rest[0])) {
    if (rest[0] != 'C' && rest[0] != 'c') {
      error = PrintableUtf8(given) + ": only C: is mounted (the drive directory)";
      return false;
    }
    // "C:\MENU\" becomes "\MENU\" here and "MENU\" after the loop below; "C:" alone ends as "",
    // the drive directory.
    rest.remove_prefix(2);
  }
  // The root of C: is the drive directory, which is the current directory by then.
  while (!rest.empty() && rest[0] == '\\') rest.remove_prefix(1);
  start = rest;
  return true;
}

bool LiesOnDrive(const std::string& hostPath, const std::string& drive) {
  std::string below;
  const std::string resolved = Resolved(hostPath);
  return !resolved.empty() && BelowDrive(resolved, drive, below);
}

std::vector<std::string> EmulatorArguments(const std::string& emulator, const std::string& drive) {
  // The quotes are for the emulator's own shell; on the host each element reaches the program as
  // one argument.
  return {emulator, "-c",  "mount c \"" + drive + "\"", "-c", "c:", "-c", "call jw_pro.bat",
          "-c",     "exit"};
}

int RunEmulator(const std::vector<std::string>& argv, std::string& error) {
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives their use; execvp takes char* but does not write
  // through it.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child reports a failed exec through this pipe, which a successful one closes.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = std::string("cannot run ") + PrintableUtf8(argv[0]) + ": " + std::strerror(errno);
    return kEmulatorNotRunExit;
  }
  // Ignored before the fork, so that Ctrl-C cannot end this process while the child starts.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {
  }, oldQuit{};
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  const pid_t pid = fork();
  if (pid == 0) {
    // An ignored signal stays ignored across exec, so the child must restore the old handling
    // first.
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    execvp(args[0], args.data());
    const int err = errno;
    (void)!write(report[1], &err, sizeof err);
    _exit(kEmulatorNotRunExit);
  }
  int forkError = pid < 0 ? errno : 0;
  // While this process held the write end, the read below would never see the end of the pipe
  // after a successful exec. That end reads as 0 bytes and leaves execError at 0.
  close(report[1]);
  int execError = 0;
  if (pid > 0) {
    while (read(report[0], &execError, sizeof execError) < 0 && errno == EINTR) {
    }
  }
  close(report[0]);
  int status = 0;
  if (pid > 0) {
    // Also collects the child whose exec failed, so no zombie is left.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  if (forkError != 0 || execError != 0) {
    const int err = forkError != 0 ? forkError : execError;
    error = "cannot run " + PrintableUtf8(argv[0]) + ": " + std::strerror(err);
    return err == ENOENT ? kEmulatorNotFoundExit : kEmulatorNotRunExit;
  }
  // An emulator ended by SIGTERM (15) gives 143.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace pelmix::dosbox
