#!/usr/bin/env python3
"""The main window during a 22-site search, in one alternated run:

- at 0 ms a page, the window (skinned, as the desktop program shows it)
  against the fernwick-search process, the peer; a plain Qt window with the
  same form and list (no skin engine at all) beside them as a baseline;
- at 100 ms a page, the window's 22-site search against the network bound
  (the slowest site's own chain of pages: a search of that one site in the
  same window) and against the design bound (the serial chain: every later
  page after another, as one site at a time under the list lock fetches);
- on an X server (QT_QPA_PLATFORM=xcb), a key pressed during every search,
  through XTEST as a user's keyboard presses it: the time until the keyword
  box's key handling has it, at the 99th percentile of the presses during
  the busiest searches (0 ms a page; FERNWICK_BENCH_KEYS=1 lists them).

Each figure is the median of the runs with their spread; ratios are the
median of the per-round ratios.

usage: gui_bench.py BUILD_DIR [ROUNDS]"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from goals import alternate, goal, spread  # noqa: E402

SITES = 22
PAGES = 11  # the demo engine's pages a site


def start_engine(build, *args):
    engine = subprocess.Popen([os.path.join(build, "tools", "fernwick-demo-engine"), *args],
                              stdout=subprocess.PIPE, text=True)
    return engine, engine.stdout.readline().strip()


class Window:
    """One gui_bench process: a window that searches on command."""

    def __init__(self, build, plain, keys):
        command = [os.path.join(build, "bench", "gui_bench")]
        if plain:
            command.append("--plain")
        if keys:
            command.append("--keys")
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise SystemExit("gui_bench did not start: %s" % " ".join(command))
        self.keys = {}  # by the kind of search: [(milliseconds of each press, presses lost)]

    def search(self, host, sites, kind):
        self.process.stdin.write("search %s %d\n" % (host, sites))
        self.process.stdin.flush()
        line = self.process.stdout.readline().split()
        if not line or line[0] != "search":
            raise SystemExit("gui_bench: %s" % " ".join(line))
        fields = dict(field.split("=", 1) for field in line[1:] if "=" in field)
        if "unmeasured:" in line:
            print("keys not measured:", " ".join(line[line.index("unmeasured:") + 1:]))
        if fields.get("measured") == "yes":
            keys = self.process.stdout.readline().split()
            self.keys.setdefault(kind, []).append(
                ([float(k.split("@")[0]) for k in keys[1:]], int(fields["lost"])))
            if os.environ.get("FERNWICK_BENCH_KEYS"):  # each press: its wait @ when it was sent
                print("keys of a %s search:" % kind, " ".join(keys[1:]))
        return float(fields["ms"]) / 1e3, int(fields["rows"])

    def close(self):
        self.process.stdin.write("quit\n")
        self.process.stdin.flush()
        self.process.wait(timeout=30)


def command_line(build, host, sites):
    command = [os.path.join(build, "cli", "fernwick-search"), "--engine", host, "--status-url",
               "http://%s/992.txt" % host, "--sites", ",".join(str(i) for i in range(1, sites + 1)),
               "k"]

    def run():
        start = time.perf_counter()
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        seconds = time.perf_counter() - start
        if result.returncode != 0:
            raise SystemExit("fernwick-search failed: %s" % " ".join(command))
        return seconds, result.stdout.count(b"\n")
    return run


def process_start(build):
    """fernwick-search starting and ending without a search: what its wall
    time holds besides the search."""
    command = [os.path.join(build, "cli", "fernwick-search"), "--version"]

    def run():
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return time.perf_counter() - start, 0
    return run


def seconds(runs):
    return [run[0] for run in runs]


def median_ratio(a, b):
    ratios = [x / y for x, y in zip(a, b)]
    return statistics.median(ratios), min(ratios), max(ratios)


def percentile(values, p):
    values = sorted(values)
    rank = max(1, -(-len(values) * p // 100))  # nearest rank
    return values[int(rank) - 1]


def report_keys(name, searches, target):
    presses = [ms for keys, _ in searches for ms in keys]
    lost = sum(lost for _, lost in searches)
    if not presses:
        print("%s: no key presses measured (needs QT_QPA_PLATFORM=xcb on an X server)" % name)
        return
    detail = "%d presses over %d searches, median %.2f ms, max %.2f ms, %d lost" % (
        len(presses), len(searches), statistics.median(presses), max(presses), lost)
    if target is None:
        print("%s: p99 %.2f ms; %s" % (name, percentile(presses, 99), detail))
    else:
        goal(name, percentile(presses, 99) if not lost else float("inf"), target, unit=" ms",
             detail=detail)


def main():
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    platform = os.environ.get("QT_QPA_PLATFORM") or "offscreen"
    os.environ["QT_QPA_PLATFORM"] = platform
    keys = platform == "xcb"
    print("platform %s, %d rounds, %d sites x %d pages" % (platform, rounds, SITES, PAGES))

    window = Window(build, plain=False, keys=keys)
    plain = Window(build, plain=True, keys=keys)
    engines = []
    try:
        # The engine answering at once: the window against the command line.
        engine, host = start_engine(build, "--delay-ms", "0")
        engines.append(engine)
        skinned, bare, peer, started = alternate(
            rounds, lambda: window.search(host, SITES, "busy"),
            lambda: plain.search(host, SITES, "busy"),
            command_line(build, host, SITES), process_start(build))
        rows = {"window": skinned[-1][1], "plain window": bare[-1][1], "fernwick-search": peer[-1][1]}
        if keys:  # more presses for the 99th percentile: a search holds few
            alternate(2 * rounds, lambda: window.search(host, SITES, "busy"),
                      lambda: plain.search(host, SITES, "busy"))
        search_only = [p - s for p, s in zip(seconds(peer), seconds(started))]
        ratio, low, high = median_ratio(seconds(skinned), search_only)
        whole, _, _ = median_ratio(seconds(skinned), seconds(peer))
        goal("window against fernwick-search, %d sites at 0 ms a page (%s)" % (SITES, platform),
             ratio, 1.2,
             detail="%.2f to %.2f over the rounds; window %s, fernwick-search %s of which "
                    "its start and end %s (the ratio is against the rest; %.2fx against the "
                    "whole process); rows %s" % (
                        low, high, spread(seconds(skinned), 1e3, " ms"),
                        spread(seconds(peer), 1e3, " ms"), spread(seconds(started), 1e3, " ms"),
                        whole, rows))
        ratio, low, high = median_ratio(seconds(bare), search_only)
        skin_ratio, _, _ = median_ratio(seconds(skinned), seconds(bare))
        print("plain window (no skin) against fernwick-search: %.2fx (%.2f to %.2f), plain "
              "window %s; the skinned window is %.2fx the plain one" % (
                  ratio, low, high, spread(seconds(bare), 1e3, " ms"), skin_ratio))

        # The engine answering as a distant one does.
        delay = 100
        engine, host = start_engine(build, "--delay-ms", str(delay))
        engines.append(engine)
        every, one = alternate(rounds, lambda: window.search(host, SITES, "delayed"),
                               lambda: window.search(host, 1, "delayed"))
        ratio, low, high = median_ratio(seconds(every), seconds(one))
        design = (1 + SITES * (PAGES - 1)) * delay / 1e3
        goal("window, %d sites at %d ms a page, against the network bound (%s)" % (
                 SITES, delay, platform), ratio, 1.2,
             detail="%.2f to %.2f over the rounds; %d sites %s; the network bound, the "
                    "slowest site's own chain of %d pages (one site searched alone) %s, "
                    "at least %d ms; the design bound (the serial chain) %.0f ms, %.3fx" % (
                        low, high, SITES, spread(seconds(every), 1e3, " ms"), PAGES,
                        spread(seconds(one), 1e3, " ms"), PAGES * delay, design * 1e3,
                        statistics.median(seconds(every)) / design))

        # The busiest searches set the figure: the engine answering at once,
        # rows arriving as fast as they can be shown.
        report_keys("key pressed during a search, handled within (p99, %d sites at 0 ms a page, "
                    "%s)" % (SITES, platform), window.keys.get("busy", []), 16)
        report_keys("key pressed during a search at %d ms a page" % delay,
                    window.keys.get("delayed", []), None)
        report_keys("key pressed during a search, plain window, %d sites at 0 ms a page"
                    % SITES, plain.keys.get("busy", []), None)
    finally:
        for engine in engines:
            engine.terminate()
            engine.wait()
        window.close()
        plain.close()


if __name__ == "__main__":
    main()
