#!/usr/bin/env python3
"""Runs fernwick-search and its Python peer against the demo engine in one
alternated run and prints their wall and CPU times (median and spread) and
the median ratios.

usage: compare.py BUILD_DIR [ROUNDS] [DELAYS_MS...]
"""
import os
import resource
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from goals import spread  # noqa: E402


def start_engine(build, delay):
    engine = subprocess.Popen(
        [os.path.join(build, "tools", "fernwick-demo-engine"), "--delay-ms", str(delay)],
        stdout=subprocess.PIPE, text=True)
    host = engine.stdout.readline().strip()
    return engine, host


def timed(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, result.stdout.count(b"\n")


def main():
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    delays = [int(d) for d in sys.argv[3:]] or [0, 20]
    sites = ",".join(str(i) for i in range(1, 23))
    for delay in delays:
        engine, host = start_engine(build, delay)
        try:
            ours = [os.path.join(build, "cli", "fernwick-search"), "--engine", host,
                    "--status-url", "http://%s/992.txt" % host, "--sites", sites, "k"]
            peer = [sys.executable, os.path.join(HERE, "search_peer.py"), host,
                    "http://%s/992.txt" % host, "k"]
            # Alternated, so that both see the same machine.
            runs = {"ours": [], "peer": []}
            for _ in range(rounds):
                for name, command in (("ours", ours), ("peer", peer)):
                    runs[name].append(timed(command))
            wall = {name: [run[0] for run in r] for name, r in runs.items()}
            cpu = {name: [run[1] for run in r] for name, r in runs.items()}
            rows = {name: r[-1][2] for name, r in runs.items()}
            ratio = statistics.median(a / b for a, b in zip(wall["ours"], wall["peer"]))
            cpu_ratio = statistics.median(a / b for a, b in zip(cpu["ours"], cpu["peer"]))
            # The network bound: the slowest site's own chain of 11 pages. The
            # design bound: the serial chain, the first pages at once and then
            # 22 x 10 later pages one after another.
            network, design = 11 * delay / 1000.0, (1 + 22 * 10) * delay / 1000.0
            print("%3d ms a page: fernwick-search %s wall, %s CPU (%d rows); peer %s wall, "
                  "%s CPU (%d rows); wall %.2fx, CPU %.2fx of the peer%s"
                  % (delay, spread(wall["ours"], 1e3, " ms"), spread(cpu["ours"], 1e3, " ms"),
                     rows["ours"], spread(wall["peer"], 1e3, " ms"), spread(cpu["peer"], 1e3, " ms"),
                     rows["peer"], ratio, cpu_ratio,
                     "; %.2fx the network bound %.3f s, %.3fx the design bound %.3f s" % (
                         statistics.median(wall["ours"]) / network, network,
                         statistics.median(wall["ours"]) / design, design) if delay else ""))
        finally:
            engine.terminate()
            engine.wait()


if __name__ == "__main__":
    main()
