#!/usr/bin/env python3
"""pelmix-window as a whole process under Xvfb (scale 1, the demo menu), side by side in one run
with two minimal SDL2 programs that this benchmark builds (bench/window/minimal.cpp) and with
xterm, on the same display:

- first frame: from the start of the process to the first picture on the screen, against the
  minimal program that presents one 640 x 400 texture;
- CPU per pointer move over the menu (its own, and with the X server's share), against the
  minimal program that sends only the changed 16 x 16 squares of a window surface;
- idle CPU, after the moves;
- peak resident memory (VmHWM), against xterm.

CPU comes from /proc (schedstat, every thread) for the program and for Xvfb. Medians of several
runs; the programs take turns within each run. Skips, with a message, when a tool is missing.

    bench/window_xvfb.py [--build DIR] [--runs 3] [--moves 1000]
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, ".."))
SCREEN_W, SCREEN_H = 1280, 1024
PIC_W, PIC_H = 640, 400
# Where a centred 640 x 400 window stands: there is no window manager to move it.
LEFT, TOP = (SCREEN_W - PIC_W) // 2, (SCREEN_H - PIC_H) // 2


def cpu_ns(pid):
    """CPU time used so far by every thread of a process, in nanoseconds."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except (OSError, IndexError, ValueError):
            pass
    return total


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def triangle(i, span):
    i %= 2 * span
    return i if i < span else 2 * span - i


def move_path(moves):
    """Screen positions over the demo menu (which opens around the picture's middle), crossing
    its rows now and then as a user's hand does."""
    points = []
    for i in range(moves):
        x = 200 + triangle(3 * i, 240)
        y = 160 + triangle(i, 80)
        points.append((LEFT + x, TOP + y))
    return points


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=3)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Bench:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.procs = []

    def spawn(self, argv, **kw):
        p = subprocess.Popen(argv, env=self.env, **kw)
        self.procs.append(p)
        return p

    def start_server(self):
        r, w = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % (SCREEN_W, SCREEN_H),
             "-br", "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
        self.procs.append(self.server)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                sys.exit("Xvfb did not start")
            number += chunk
        os.close(r)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("SDL_VIDEODRIVER", None)

    def build(self):
        flags = subprocess.check_output(["sdl2-config", "--cflags", "--libs"], text=True).split()
        self.minimal = os.path.join(self.work, "minimal")
        self.watcher = os.path.join(self.work, "first_frame")
        subprocess.check_call(["g++", "-std=c++20", "-O2", os.path.join(HERE, "window/minimal.cpp"),
                               "-o", self.minimal] + flags)
        subprocess.check_call(["g++", "-std=c++20", "-O2",
                               os.path.join(HERE, "window/first_frame.cpp"), "-o", self.watcher,
                               "-lX11"])

    def measure(self, argv, cwd, moves):
        watcher = self.spawn([self.watcher, str(LEFT), str(TOP), str(PIC_W), str(PIC_H)],
                             stdout=subprocess.PIPE, text=True)
        if watcher.stdout.readline().strip() != "ready":
            sys.exit("the first-frame watcher did not start")
        start = time.monotonic()
        proc = self.spawn(argv, cwd=cwd, stderr=subprocess.DEVNULL)
        line = watcher.stdout.readline().strip()
        watcher.wait()
        if not line:
            stop(proc)
            sys.exit("%s showed nothing in 20 s" % argv[0])
        result = {"first": float(line) - start}
        time.sleep(1.0)
        if moves:
            path = move_path(self.args.moves)
            subprocess.check_call(["xdotool", "mousemove"] + [str(c) for c in path[0]],
                                  env=self.env)
            time.sleep(0.5)
            chain = []
            for x, y in path:
                chain += ["mousemove", str(x), str(y), "sleep", "0.004"]
            own, server = cpu_ns(proc.pid), cpu_ns(self.server.pid)
            subprocess.check_call(["xdotool"] + chain, env=self.env)
            time.sleep(0.3)
            result["own"] = (cpu_ns(proc.pid) - own) / len(path) / 1e6
            result["with_server"] = result["own"] + \
                (cpu_ns(self.server.pid) - server) / len(path) / 1e6
        time.sleep(0.5)
        idle = cpu_ns(proc.pid)
        time.sleep(3.0)
        result["idle"] = (cpu_ns(proc.pid) - idle) / 3.0 / 1e6  # ms a second
        result["peak"] = peak_kib(proc.pid) / 1024.0
        if proc.poll() is not None:
            sys.exit("%s ended early (exit code %d)" % (argv[0], proc.returncode))
        stop(proc)
        return result

    def run(self):
        tree = os.path.join(self.work, "tree")
        shutil.copytree(os.path.join(SOURCE, "examples", "MENU"), os.path.join(tree, "MENU"))
        window = os.path.join(self.args.build, "pelmix-window")
        programs = [
            ("pelmix-window", [window, "--scale=1", "MENU\\"], True),
            ("minimal texture", [self.minimal, "texture"], False),
            ("minimal surface", [self.minimal, "surface"], True),
            ("xterm", ["xterm", "-geometry", "80x25"], False),
        ]
        results = {name: [] for name, _, _ in programs}
        for _ in range(self.args.runs):
            for name, argv, moves in programs:
                results[name].append(self.measure(argv, tree, moves))
        return {name: {key: statistics.median(r[key] for r in runs) for key in runs[0]}
                for name, runs in results.items()}

    def reap(self):
        for p in reversed(self.procs):
            stop(p)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--moves", type=int, default=1000)
    args = parser.parse_args()
    missing = [t for t in ("Xvfb", "xdotool", "xterm", "g++", "sdl2-config") if not shutil.which(t)]
    if missing:
        print("window_xvfb: skipped, not installed: " + " ".join(missing))
        return 0
    if not os.path.exists(os.path.join(args.build, "pelmix-window")):
        sys.exit("no pelmix-window in %s (build first)" % args.build)
    with tempfile.TemporaryDirectory() as work:
        bench = Bench(args, work)
        try:
            bench.build()
            bench.start_server()
            m = bench.run()
        finally:
            bench.reap()
    print("%-16s %10s %12s %14s %10s %9s" %
          ("", "first (ms)", "move (ms)", "+server (ms)", "idle ms/s", "peak (MB)"))
    for name, r in m.items():
        print("%-16s %10.1f %12s %14s %10.2f %9.1f" % (
            name, r["first"] * 1000, "%.3f" % r["own"] if "own" in r else "-",
            "%.3f" % r["with_server"] if "with_server" in r else "-", r["idle"], r["peak"]))
    w, t, s, x = (m[k] for k in ("pelmix-window", "minimal texture", "minimal surface", "xterm"))
    print()
    print("peak RSS / xterm's:              %5.2fx  (goal at most 2)" % (w["peak"] / x["peak"]))
    print("own CPU per move:                %5.3f ms (goal at most 0.3)" % w["own"])
    print("CPU per move with the server's   %5.2fx  (goal at most 2)" %
          (w["with_server"] / s["with_server"]))
    print("  share / minimal surface's:")
    print("first frame / minimal texture's: %5.2fx  (goal at most 1.2)" % (w["first"] / t["first"]))
    print("idle CPU:                        %5.2f ms a second (goal 0)" % w["idle"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
