#!/usr/bin/env python3
"""Peak resident memory of pelmix with the demo menu open, against `dialog --menu` with as many
entries, each on a pseudo-terminal of 80 x 25.

The peak is the process's own high-water mark (VmHWM), read once its screen has been quiet for a
while; its private (anonymous) and shared (file) parts are shown as they are at that moment.
Median of several runs.

    bench/peak_rss.py [--build DIR] [--runs 5]
"""
import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, ".."))


def memory(pid):
    """VmHWM, RssAnon and RssFile of a running process, in KiB."""
    fields = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmHWM", "RssAnon", "RssFile", "RssShmem"):
                fields[key] = int(value.split()[0])
    return fields


def drain(fd, quiet, limit):
    """Reads what the program shows until nothing came for quiet seconds; the bytes read."""
    shown = b""
    end = time.monotonic() + limit
    last = time.monotonic()
    while time.monotonic() < end and time.monotonic() - last < quiet:
        ready, _, _ = select.select([fd], [], [], 0.02)
        if not ready:
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        shown += data
        last = time.monotonic()
    return shown


def measure(argv, cwd, leave):
    """The memory of argv once its first screen is shown; then leave is typed and it ends."""
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            os.environ["TERM"] = "xterm-256color"
            os.execv(argv[0], argv)
        finally:
            os._exit(127)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)
    shown = drain(fd, 0.5, 10)
    fields = memory(pid)
    os.write(fd, leave)
    drain(fd, 0.3, 2)
    if os.waitpid(pid, os.WNOHANG)[0] == 0:
        os.kill(pid, signal.SIGTERM)
        os.waitpid(pid, 0)
    os.close(fd)
    return fields, len(shown)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"),
                        help="the build directory that holds pelmix")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    program = os.path.abspath(os.path.join(args.build, "pelmix"))
    if not os.access(program, os.X_OK):
        sys.exit("no pelmix in " + args.build)
    work = tempfile.mkdtemp(prefix="pelmix-rss-")
    try:
        shutil.copytree(os.path.join(SOURCE, "examples", "MENU"), os.path.join(work, "MENU"))
        entries = sorted(os.listdir(os.path.join(work, "MENU")))
        items = []
        for i, name in enumerate(entries):
            items += [str(i + 1), name]
        runs = {
            # The right button outside the window leaves the menu.
            "pelmix": ([program, "MENU\\"], b"\x1b[<2;1;1M\x1b[<2;1;1m"),
        }
        dialog = shutil.which("dialog")
        if dialog:
            runs["dialog --menu"] = ([dialog, "--menu", "Pelmix", "20", "50", "12"] + items,
                                     b"\x1b\x1b")
        results = {}
        for name, (argv, leave) in runs.items():
            samples = [measure(argv, work, leave)[0] for _ in range(args.runs)]
            results[name] = {k: statistics.median(s[k] for s in samples) for k in samples[0]}
        print("%-14s %10s %10s %10s" % ("program", "peak KiB", "anon KiB", "file KiB"))
        for name, r in results.items():
            print("%-14s %10d %10d %10d" % (name, r["VmHWM"], r["RssAnon"], r["RssFile"]))
        if "dialog --menu" in results:
            print("pelmix / dialog --menu: %.2fx" %
                  (results["pelmix"]["VmHWM"] / results["dialog --menu"]["VmHWM"]))
        else:
            print("dialog is not installed (apt-get install dialog): no comparison")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
