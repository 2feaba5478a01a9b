#!/usr/bin/env bash
# A program that ignores SIGHUP (as under nohup) and whose terminal is hung up ends with exit
# code 1 instead of polling the dead terminal for ever.
set -euo pipefail
: "${PELMIX_TERMINAL_ECHO_BIN:?}"
command -v python3 >/dev/null || { echo "python3 is needed"; exit 1; }

python3 - "$PELMIX_TERMINAL_ECHO_BIN" <<'PY'
import fcntl, os, select, signal, sys, termios, time

TIOCVHANGUP = 0x5437
program = sys.argv[1]
master, slave = os.openpty()
go_r, go_w = os.pipe()
leader = os.fork()
if leader == 0:
    # The session leader: the terminal is its controlling terminal; it starts the program,
    # hangs the terminal up when told, and reports how the program ended.
    os.close(master)
    os.close(go_w)
    os.setsid()
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    signal.signal(signal.SIGHUP, signal.SIG_IGN)
    child = os.fork()
    if child == 0:
        os.close(go_r)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.execv(program, [program])
    os.read(go_r, 1)
    try:
        fcntl.ioctl(slave, TIOCVHANGUP)
    except PermissionError:
        os.kill(child, signal.SIGKILL)
        os._exit(77)
    deadline = time.time() + 5
    while time.time() < deadline:
        done, status = os.waitpid(child, os.WNOHANG)
        if done:
            os._exit(os.waitstatus_to_exitcode(status) & 0xFF)
        time.sleep(0.05)
    os.kill(child, signal.SIGKILL)
    os.waitpid(child, 0)
    os._exit(70)
os.close(slave)
os.close(go_r)
try:
    seen = b""
    deadline = time.time() + 10
    while b"ready" not in seen and time.time() < deadline:
        if select.select([master], [], [], 0.1)[0]:
            try:
                seen += os.read(master, 65536)
            except OSError:
                break
    if b"ready" not in seen:
        print("FAIL: the program did not start")
        sys.exit(1)
    os.write(go_w, b"x")
    os.set_blocking(master, False)
    while True:
        try:
            os.read(master, 65536)
        except (BlockingIOError, OSError):
            pass
        done, status = os.waitpid(leader, os.WNOHANG)
        if done:
            leader = 0
            break
        time.sleep(0.05)
finally:
    if leader:
        # The leader and the program, in the leader's process group, end with the test.
        os.killpg(leader, signal.SIGKILL)
        os.waitpid(leader, 0)
code = os.waitstatus_to_exitcode(status)
if code == 77:
    print("SKIP: hanging up a terminal is not permitted here")
elif code == 70:
    print("FAIL: still running 5 s after its terminal was hung up")
    sys.exit(1)
elif code != 1:
    print(f"FAIL: exit code {code}, expected 1")
    sys.exit(1)
else:
    print("PASS")
PY
