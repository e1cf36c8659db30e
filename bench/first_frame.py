#!/usr/bin/env python3
"""Cold start of the skinned program against a plain Qt window of the same
size: time from starting the process to its first painted frame, and resident
memory after a second of idling. Runs alternate so that both see the same
machine. Usage: first_frame.py BINARY [RUNS]"""
import os
import statistics
import subprocess
import sys
import time


def run(binary, mode):
    start = time.monotonic_ns()
    out = subprocess.run([binary, mode], capture_output=True, text=True, timeout=60,
                         env=dict(os.environ, QT_QPA_PLATFORM=os.environ.get(
                             "QT_QPA_PLATFORM", "offscreen"))).stdout.split()
    frame, rss = int(out[out.index("first-frame-ns") + 1]), int(out[out.index("rss-kb") + 1])
    return (frame - start) / 1e6, rss / 1024


def main():
    binary = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    results = {"fernwick": [], "hello": []}
    for _ in range(runs):
        for mode in results:
            results[mode].append(run(binary, mode))
    median = {mode: (statistics.median(r[0] for r in rs), statistics.median(r[1] for r in rs))
              for mode, rs in results.items()}
    (ms, mb), (hello_ms, hello_mb) = median["fernwick"], median["hello"]
    print(f"first skinned frame {ms:.1f} ms (goal <= 150 ms); Qt hello world {hello_ms:.1f} ms; "
          f"ratio {ms / hello_ms:.2f}x (goal <= 1.3x)")
    print(f"idle memory {mb:.1f} MB (goal <= 60 MB); Qt hello world {hello_mb:.1f} MB; "
          f"ratio {mb / hello_mb:.2f}x (goal <= 1.3x)")


if __name__ == "__main__":
    main()
