#!/usr/bin/env python3
"""Draws the balance report's survival curves of several reports into one PNG, and prints
their table of medians (Markdown), so that docs/balance.md shows the curve the levels make
at several skills:

    for s in 0.5 0.7 0.9; do fivelanes balance --runs 400 --skill $s --out report-$s; done
    python3 tools/balance-plot.py report-0.5 report-0.7 report-0.9 --png docs/balance-survival.png

Each REPORT is a folder `fivelanes balance --out` wrote (its runs.csv); a panel each, the
share of runs still alive against level time, a line a level. A run that reaches a level's
end marker has finished, so the curve does not step down for it. Needs gnuplot (the
pngcairo terminal, Debian's gnuplot-nox).
"""

import argparse
import csv
import os
import statistics
import subprocess
import sys
import tempfile

COLOURS = ["#3b5dc9", "#b13e53", "#38b764", "#ef7d57", "#5d275d",
           "#e050a0", "#73b020", "#e0a030", "#41a6f6", "#333c57", "#a05030", "#808080"]


def read(folder):
    runs = {}
    skill = None
    with open(os.path.join(folder, "runs.csv")) as f:
        for r in csv.DictReader(f):
            skill = r["skill"]
            runs.setdefault(int(r["level"]), []).append(
                (float(r["seconds"]), r["reached_end"] == "1", r["survived"] == "1"))
    return skill, runs


def survival(runs):
    """(time, share alive) steps: only deaths step down."""
    n = len(runs)
    deaths = sorted(t for t, finished, cut in runs if not finished and not cut)
    points, alive = [(0.0, 1.0)], n
    for t in deaths:
        points.append((t, alive / n))
        alive -= 1
        points.append((t, alive / n))
    points.append((max(t for t, _, _ in runs), alive / n))
    return points


def table(reports):
    levels = sorted({lv for _, runs in reports for lv in runs})
    head = "| level | " + " | ".join("skill %s" % s for s, _ in reports) + " |"
    out = [head, "| --- |" + " --- |" * len(reports)]
    medians = {}
    for s, runs in reports:
        for lv in levels:
            if lv in runs:
                medians[s, lv] = statistics.median(t for t, _, _ in runs[lv])
    for lv in levels:
        cells = []
        for s, runs in reports:
            if lv not in runs:
                cells.append("–")
                continue
            m = medians[s, lv]
            cell = "%.1f" % m
            if (s, lv - 1) in medians:
                cell += " (%+.0f %%)" % (100 * (m / medians[s, lv - 1] - 1))
            finishes = sum(1 for _, e, _ in runs[lv] if e)
            if finishes:
                cell += ", end marker %.0f %%" % (100 * finishes / len(runs[lv]))
            cells.append(cell)
        out.append("| Level%d | %s |" % (lv, " | ".join(cells)))
    return "\n".join(out)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("reports", nargs="+")
    ap.add_argument("--png", required=True)
    ap.add_argument("--seconds", type=float, default=300.0, help="time axis (default 300 s)")
    args = ap.parse_args(argv[1:])
    reports = [read(folder) for folder in args.reports]
    with tempfile.TemporaryDirectory() as tmp:
        plot = ["set terminal pngcairo size %d,420 font 'sans,10'" % (420 * len(reports)),
                "set output '%s'" % args.png.replace("'", ""),
                "set multiplot layout 1,%d" % len(reports),
                "set xrange [0:%g]" % args.seconds, "set yrange [0:1]", "set grid",
                "set xlabel 'level time (s)'", "set ylabel 'share of runs alive'",
                "set key top right"]
        for i, (skill, runs) in enumerate(reports):
            lines = []
            for lv in sorted(runs):
                path = os.path.join(tmp, "s%d-l%d.dat" % (i, lv))
                with open(path, "w") as f:
                    f.writelines("%g %g\n" % p for p in survival(runs[lv]))
                lines.append("'%s' with lines lw 2 lc rgb '%s' title 'Level%d'"
                             % (path, COLOURS[(lv - 1) % len(COLOURS)], lv))
            plot.append("set title 'skill %s, %d runs a level'" % (skill, len(runs[min(runs)])))
            plot.append("plot " + ", ".join(lines))
        plot.append("unset multiplot")
        script = os.path.join(tmp, "plot.gp")
        with open(script, "w") as f:
            f.write("\n".join(plot) + "\n")
        subprocess.run(["gnuplot", script], check=True)
    print(table(reports))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
