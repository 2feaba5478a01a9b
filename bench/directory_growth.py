#!/usr/bin/env python3
"""Listing a directory of long-named files, whole process: pelmix-script opens the menu on it,
dumps the screen once and leaves, against `ls -l` of the same directory.

Both programs run warm (one run of each first), in turn, and the median of several runs counts.
Printed per kind and size: both medians, their ratio, and how the time grows from one size to the
next (tenfold names: linear is about 10x).

    bench/directory_growth.py [--build DIR] [--sizes 30 300 3000] [--runs 5] [--limit 60]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

MENU_BATCH = (b"rem  A menu entry with a long host name\r\n@echo off\r\nrem #jw\r\n"
              b"echo one\r\ngoto END\r\n:COMENT\r\n a note\r\n:END\r\n")
DATA = b"12345,67890\r\n"

# The menu as it opens, then a click outside its window, which leaves without a choice.
SCRIPT = "dump screen.dump\nmove 0 0\nclick left\n"


def make_tree(root, kind, count):
    start = os.path.join(root, "START")
    os.makedirs(start)
    with open(os.path.join(start, "pelmix.txt"), "wb") as f:
        f.write(b"Long names\r\n")
    for i in range(count):
        # All names share their first letters, so all aliases share one stem.
        name = "a long menu entry number %05d.%s" % (i, kind)
        with open(os.path.join(start, name), "wb") as f:
            f.write(MENU_BATCH if kind == "bat" else DATA)
    with open(os.path.join(root, "script.txt"), "w") as f:
        f.write(SCRIPT)
    return start


def run_once(argv, cwd, limit):
    """Wall time of one run in seconds; None when it ran past limit (it is then killed)."""
    begin = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        _, err = proc.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        return None
    elapsed = time.perf_counter() - begin
    if proc.returncode != 0:
        sys.exit("%s failed with %d: %s" % (argv[0], proc.returncode, err.decode(errors="replace")))
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"),
                        help="the build directory that holds pelmix-script")
    parser.add_argument("--sizes", type=int, nargs="+", default=[30, 300, 3000])
    parser.add_argument("--kinds", nargs="+", default=["bat", "dat"])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--limit", type=float, default=60.0,
                        help="seconds after which a run is stopped and counted as at least that")
    args = parser.parse_args()
    program = os.path.abspath(os.path.join(args.build, "pelmix-script"))
    if not os.access(program, os.X_OK):
        sys.exit("no pelmix-script in " + args.build)

    print("%-4s %6s %12s %12s %9s %8s" % ("kind", "names", "pelmix s", "ls -l s", "ratio",
                                          "growth"))
    for kind in args.kinds:
        previous = None
        for count in args.sizes:
            root = tempfile.mkdtemp(prefix="pelmix-growth-")
            try:
                start = make_tree(root, kind, count)
                pelmix = [program, "script.txt", "START\\"]
                ls = ["ls", "-l", start]
                over = False
                times = {"pelmix": [], "ls": []}
                for run in range(args.runs + 1):  # the first run of each warms up
                    t = run_once(pelmix, root, args.limit)
                    if t is None:
                        over = True
                        break
                    l = run_once(ls, root, args.limit)
                    if run > 0:
                        times["pelmix"].append(t)
                        times["ls"].append(l)
                if over:
                    print("%-4s %6d %12s" % (kind, count, "> %g" % args.limit))
                    previous = None
                    continue
                p = statistics.median(times["pelmix"])
                l = statistics.median(times["ls"])
                growth = "%7.1fx" % (p / previous) if previous else ""
                print("%-4s %6d %12.4f %12.4f %8.1fx %8s" % (kind, count, p, l, p / l, growth))
                previous = p
                sys.stdout.flush()
            finally:
                shutil.rmtree(root)


if __name__ == "__main__":
    main()
