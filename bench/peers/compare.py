#!/usr/bin/env python3
"""Runs fernwick-search and its Python peer against the demo engine in one
alternated run and prints their wall and CPU times and the ratios.

usage: compare.py BUILD_DIR [ROUNDS] [DELAYS_MS...]
"""
import os
import resource
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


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
            totals = {"ours": [0.0, 0.0], "peer": [0.0, 0.0]}
            rows = {}
            for _ in range(rounds):  # alternated, so that both see the same machine
                for name, command in (("ours", ours), ("peer", peer)):
                    wall, cpu, count = timed(command)
                    totals[name][0] += wall
                    totals[name][1] += cpu
                    rows[name] = count
            ours_wall, ours_cpu = (t / rounds for t in totals["ours"])
            peer_wall, peer_cpu = (t / rounds for t in totals["peer"])
            # The status document and the first pages at once, then 22 x 10 pages in turn.
            bound = (2 + 22 * 10) * delay / 1000.0
            print("%3d ms a page: fernwick-search %.3f s wall %.3f s CPU (%d rows); "
                  "peer %.3f s wall %.3f s CPU (%d rows); wall %.2fx, CPU %.2fx of the peer%s"
                  % (delay, ours_wall, ours_cpu, rows["ours"], peer_wall, peer_cpu, rows["peer"],
                     ours_wall / peer_wall, ours_cpu / peer_cpu,
                     "; %.3fx the network bound %.3f s" % (ours_wall / bound, bound)
                     if bound else ""))
        finally:
            engine.terminate()
            engine.wait()


if __name__ == "__main__":
    main()
