#!/usr/bin/env python3
"""Cold start of the desktop program against a Qt hello world, a program of
its own built the same way: time from starting the process to its first
painted frame, and resident memory after a second of idling. Runs alternate,
so that both see the same machine; each figure is the median of the per-run
ratios with their spread.

usage: first_frame.py BUILD_DIR [RUNS]
The platform is QT_QPA_PLATFORM's (offscreen when unset)."""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from goals import alternate, goal, spread  # noqa: E402


def starter(binary, platform):
    env = dict(os.environ, QT_QPA_PLATFORM=platform)

    def run():
        start = time.monotonic_ns()  # the clock the programs read
        out = subprocess.run([binary], capture_output=True, text=True, timeout=60,
                             env=env).stdout.split()
        if "first-frame-ns" not in out:
            raise SystemExit("%s painted no frame" % binary)
        frame = int(out[out.index("first-frame-ns") + 1])
        rss = int(out[out.index("rss-kb") + 1])
        return (frame - start) / 1e6, rss / 1024
    return run


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    platform = os.environ.get("QT_QPA_PLATFORM") or "offscreen"
    program = starter(os.path.join(build, "bench", "first_frame"), platform)
    hello = starter(os.path.join(build, "bench", "hello_world"), platform)
    hello()  # the first start of all reads the libraries from the disk
    ours, peer = alternate(runs, program, hello)
    for index, (what, unit, target) in enumerate((("first painted frame", " ms", 1.3),
                                                  ("idle memory", " MB", 1.3))):
        mine = [run[index] for run in ours]
        theirs = [run[index] for run in peer]
        ratios = sorted(a / b for a, b in zip(mine, theirs))
        goal("%s (%s) against a Qt hello world" % (what, platform), statistics.median(ratios),
             target, detail="ratio over the runs %.2f to %.2f; program %s, hello world %s" % (
                 ratios[0], ratios[-1], spread(mine, unit=unit), spread(theirs, unit=unit)))


if __name__ == "__main__":
    main()
