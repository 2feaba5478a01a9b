#!/usr/bin/env bash
# A terminal that takes no output (a stalled ssh connection): once pelmix has drawn its first
# picture nobody reads it, moves and resizes fill the output queue, and the program sleeps in a
# write. SIGTERM, SIGINT and SIGHUP must still end it within a second, by that signal, with the
# terminal's modes given back and the restoring sequences whole at the end of its output.
set -euo pipefail
: "${PELMIX_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"
command -v python3 >/dev/null || fail "python3 is needed"
mkdir -p "$WORK/tree/MENU"
printf 'rem Calc one\r\nrem #jw\r\n' >"$WORK/tree/MENU/ONE.BAT"
printf 'rem Plain one\r\nrem #jw\r\n' >"$WORK/tree/MENU/TWO.BAT"

python3 - "$PELMIX_BIN" "$WORK/tree" <<'PY'
import fcntl, os, select, signal, struct, sys, termios, time

program, tree = sys.argv[1], sys.argv[2]
LEAVE = b"\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l"
failures = []

def sleeping_in_write(pid):
    """True once the program sleeps anywhere but in poll (where it waits for input)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        with open(f"/proc/{pid}/wchan") as f:
            wchan = f.read()
    except OSError:
        return False
    return state == "S" and (wchan == "0" or "poll" not in wchan)

def one_run(sig):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
    before = termios.tcgetattr(slave)
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.chdir(tree)
        os.execv(program, [program, "MENU\\"])
    try:
        seen = b""
        deadline = time.time() + 10
        while b"Calc one" not in seen and time.time() < deadline:
            if select.select([master], [], [], 0.1)[0]:
                seen += os.read(master, 65536)
        if b"Calc one" not in seen:
            return "the first picture never came"
        time.sleep(0.2)
        os.set_blocking(master, False)
        try:
            while True:
                os.read(master, 65536)  # the first picture is read, then nothing more
        except BlockingIOError:
            pass
        for i in range(4000):  # moves and resizes make output that nobody reads
            try:
                os.write(master, f"\x1b[<35;{30 + i % 20};{13 + i % 2}M".encode())
            except BlockingIOError:
                pass
            if i % 50 == 0:
                size = struct.pack("HHHH", 24 + (i // 50) % 6, 80 + (i // 50) % 30, 0, 0)
                fcntl.ioctl(master, termios.TIOCSWINSZ, size)
        deadline = time.time() + 5
        while not sleeping_in_write(pid) and time.time() < deadline:
            time.sleep(0.05)
        time.sleep(0.5)
        os.kill(pid, sig)
        sent = time.monotonic()
        status = None
        while time.monotonic() - sent < 5:
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                break
            time.sleep(0.02)
        else:
            return "still running 5 s after the signal"
        pid = 0
        took = time.monotonic() - sent
        if took > 1.0:
            return f"ended {took:.2f} s after the signal"
        if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != sig:
            return f"ended with status {status:#x}, not by the signal"
        if termios.tcgetattr(slave) != before:
            return "terminal modes not restored"
        out = b""
        try:
            while True:
                out += os.read(master, 65536)
        except (BlockingIOError, OSError):
            pass
        if not out.endswith(LEAVE):
            return "the restoring sequences are not the end of the output: %r" % out[-80:]
        print(f"{signal.Signals(sig).name}: ended {took:.2f} s after the signal")
        return None
    finally:
        if pid:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        os.close(master)
        os.close(slave)

for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    why = one_run(sig)
    if why:
        failures.append(f"{signal.Signals(sig).name}: {why}")
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY
echo "PASS"
