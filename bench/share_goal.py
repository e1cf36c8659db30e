#!/usr/bin/env python3
"""share_bench's goal: reading the share a result row stands for takes at
most 2 µs a row. The benchmarks run as repetitions in one process; each
figure is the median of the repetitions with their spread.

usage: share_goal.py BUILD_DIR [REPETITIONS]"""
import json
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from goals import goal  # noqa: E402

GOALS = {
    "BM_ShareOfRow": "a row's share read, rows of every kind",
    "BM_ShareOfDemoRows": "a row's share read, the demo engine's share rows",
}
SHOWN = {"BM_CutDemoRows": "a row cut whole as a search cuts it (cells, share, code)"}


def main():
    build = sys.argv[1]
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    names = list(GOALS) + list(SHOWN)
    out = subprocess.run(
        [os.path.join(build, "bench", "share_bench"), "--benchmark_filter=^(%s)$" % "|".join(names),
         "--benchmark_repetitions=%d" % repetitions, "--benchmark_format=json"],
        capture_output=True, text=True, check=True).stdout
    per_row = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type") == "iteration":
            per_row.setdefault(run["run_name"], []).append(run["per_row"] * 1e6)
    for name, what in list(GOALS.items()) + list(SHOWN.items()):
        values = per_row.get(name)
        if not values:
            raise SystemExit("share_bench gave no %s" % name)
        detail = "%.2f to %.2f µs over %d repetitions" % (min(values), max(values), len(values))
        if name in GOALS:
            goal(what, statistics.median(values), 2, unit=" µs", detail=detail)
        else:
            print("%s: %.2f µs a row; %s" % (what, statistics.median(values), detail))


if __name__ == "__main__":
    main()
