"""What the benchmark scripts share: runs alternated between the two things
compared, figures as the median with the spread of the runs (never the best
run), and one line per goal that says whether it was met."""
import statistics


def spread(values, scale=1.0, unit=""):
    """'123.4 ms (110.0 to 140.2 over 7 runs)'."""
    values = [v * scale for v in values]
    return "%.1f%s (%.1f to %.1f over %d runs)" % (
        statistics.median(values), unit, min(values), max(values), len(values))


def goal(name, figure, target, unit="x", lower_is_better=True, detail=""):
    met = figure <= target if lower_is_better else figure >= target
    print("GOAL %s: %.2f%s, goal %s %g%s: %s%s" % (
        name, figure, unit, "<=" if lower_is_better else ">=", target, unit,
        "met" if met else "MISSED", "; " + detail if detail else ""), flush=True)
    return met


def alternate(rounds, *runs):
    """Runs each callable once a round, in turn, and gives each one's results."""
    results = [[] for _ in runs]
    for _ in range(rounds):
        for i, run in enumerate(runs):
            results[i].append(run())
    return results
