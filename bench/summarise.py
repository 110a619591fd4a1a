#!/usr/bin/env python3
"""Sums up the whole-calculation rows of a Google Benchmark JSON report.

    build/release/bin/tarvek_bench --benchmark_filter=WholeCalculation \
        --benchmark_format=json > whole.json
    python3 bench/summarise.py whole.json

Prints, for the plain and the fast form, the mean over the bench cases (the
worked example apart), the slowest case, and the ratios fast / plain: of the
means, of the slowest case to its own plain time, and the largest of any case.
Times are wall-clock, in milliseconds.
"""
import json
import sys


def main(path):
    with open(path, encoding="utf-8") as f:
        rows = json.load(f)["benchmarks"]
    times = {}
    for row in rows:
        parts = row["name"].split("/")
        if len(parts) < 3 or parts[0] != "WholeCalculation" or row.get("run_type") == "aggregate":
            continue
        scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[row["time_unit"]]
        times.setdefault(parts[2], {})[parts[1]] = row["real_time"] * scale
    cases = {k: v for k, v in times.items() if k != "worked-example" and "plain" in v and "fast" in v}
    if not cases:
        sys.exit("no WholeCalculation/plain|fast rows in " + path)
    plain_mean = sum(v["plain"] for v in cases.values()) / len(cases)
    fast_mean = sum(v["fast"] for v in cases.values()) / len(cases)
    slowest = max(cases, key=lambda k: cases[k]["fast"])
    slowest_plain = max(cases, key=lambda k: cases[k]["plain"])
    worst = max(cases, key=lambda k: cases[k]["fast"] / cases[k]["plain"])
    print(f"cases: {len(cases)}")
    print(f"mean   plain {plain_mean:8.2f} ms   fast {fast_mean:8.2f} ms   ratio {fast_mean / plain_mean:.2f}")
    print(f"slowest (fast) {slowest}: plain {cases[slowest]['plain']:.2f} ms, fast {cases[slowest]['fast']:.2f} ms,"
          f" ratio {cases[slowest]['fast'] / cases[slowest]['plain']:.2f}")
    print(f"slowest (plain) {slowest_plain}: plain {cases[slowest_plain]['plain']:.2f} ms,"
          f" fast {cases[slowest_plain]['fast']:.2f} ms")
    print(f"largest ratio {worst}: {cases[worst]['fast'] / cases[worst]['plain']:.2f}")
    if "worked-example" in times:
        w = times["worked-example"]
        print(f"worked example: plain {w.get('plain', float('nan')):.2f} ms, fast {w.get('fast', float('nan')):.2f} ms")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/dev/stdin")
