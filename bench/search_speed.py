#!/usr/bin/env python3
"""The command line's search against the network's own bound: a 22-site
search beside a search of one site, whose chain of eleven pages is the
slowest chain there is (every site's pages take as long), run alternately on
one demo engine. And three sites whose answers trickle in beside one such
site: fetching side by side, three take no longer than one. And a launch of
22 sites of which one is slow beside that site alone: the launch ends with
the slowest task's chain. (The design bound, the serial chain of a design
that fetches one site's later pages at a time, is 1 + 22 x 10 pages.)

usage: search_speed.py BUILD_DIR [ROUNDS]"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from goals import alternate, goal, spread  # noqa: E402


def start_engine(build, *args):
    engine = subprocess.Popen([os.path.join(build, "tools", "fernwick-demo-engine"), *args],
                              stdout=subprocess.PIPE, text=True)
    return engine, engine.stdout.readline().strip()


def searcher(build, host, sites):
    command = [os.path.join(build, "cli", "fernwick-search"), "--engine", host, "--status-url",
               "http://%s/992.txt" % host, "--sites", sites, "k"]

    def run():
        start = time.perf_counter()
        result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != 0:
            raise SystemExit("fernwick-search failed: %s" % " ".join(command))
        return time.perf_counter() - start
    return run


def main():
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    every = ",".join(str(i) for i in range(1, 23))
    for delay, goal_delay in ((20, False), (100, True)):
        engine, host = start_engine(build, "--delay-ms", str(delay))
        try:
            all_sites, one_site = alternate(rounds, searcher(build, host, every),
                                            searcher(build, host, "1"))
        finally:
            engine.terminate()
            engine.wait()
        ratio = statistics.median(a / b for a, b in zip(all_sites, one_site))
        detail = "22 sites %s, one site's chain %s; 11 x %d ms = %d ms" % (
            spread(all_sites, 1e3, " ms"), spread(one_site, 1e3, " ms"), delay, 11 * delay)
        if goal_delay:
            goal("command line, 22 sites against the network bound at %d ms a page" % delay,
                 ratio, 1.1, detail=detail)
        else:
            print("command line, 22 sites against the network bound at %d ms a page: %.2fx; %s"
                  % (delay, ratio, detail))
    # Three trickling sites beside one: 3 pages of about 3 KiB at 4000 bytes a second.
    trickle = []
    for domain in ("pan.baidu.com", "dl.vmall.com", "kuai.xunlei.com"):
        trickle += ["--trickle", domain + "=4000"]
    engine, host = start_engine(build, "--pages", "3", "--results", "5", *trickle)
    try:
        three, one = alternate(max(3, rounds // 2), searcher(build, host, "1,2,3"),
                               searcher(build, host, "1"))
    finally:
        engine.terminate()
        engine.wait()
    ratio = statistics.median(a / b for a, b in zip(three, one))
    goal("three trickling sites against one", ratio, 1.1,
         detail="three %s, one %s" % (spread(three, 1, " s"), spread(one, 1, " s")))
    # One slow site among 22: the launch ends with that site's own chain,
    # whatever the others do (3 pages at 300 ms each).
    engine, host = start_engine(build, "--pages", "3", "--results", "5",
                                "--site-delay-ms", "115.com=300")
    try:
        launch, slow = alternate(max(3, rounds // 2), searcher(build, host, every),
                                 searcher(build, host, "12"))
    finally:
        engine.terminate()
        engine.wait()
    goal("a launch of 22 sites, one slow, against the slow site's own chain",
         statistics.median(a / b for a, b in zip(launch, slow)), 1.1,
         detail="22 sites %s, the slow site alone %s; 3 x 300 ms = 900 ms" % (
             spread(launch, 1e3, " ms"), spread(slow, 1e3, " ms")))


if __name__ == "__main__":
    main()
