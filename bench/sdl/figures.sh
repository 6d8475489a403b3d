#!/usr/bin/env bash
# What a player's machine spends on the desktop, whole processes measured side by side in
# one run: the cold start to the first presented frame (SDL's dummy video driver, then an
# X server of its own) in turns with the minimal program, an idle menu's share of a core
# under that X server, and the peak memory of 30 s of Level10.
#   bench/sdl/figures.sh [FIVELANES [BENCH_MINIMAL_WINDOW [RUNS]]]
# Defaults: build/bench-desktop/fivelanes and build/bench-desktop/bench/bench_minimal_window
# (see docs/benchmarks.md), 11 runs. Everything it writes is in a temporary folder it
# removes; it needs Xvfb and GNU time (/usr/bin/time).
set -euo pipefail
game=$(realpath "${1:-build/bench-desktop/fivelanes}")
floor=$(realpath "${2:-build/bench-desktop/bench/bench_minimal_window}")
runs=${3:-11}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xpid=""
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A data folder whose player has seen the tutorial: the splash leads to the menu.
seed="$work/seed"
mkdir -p "$seed"
printf '{"format":1,"ints":{"ShoweFirst":1},"floats":{}}\n' > "$seed/settings.json"
fresh() {
    local d
    d=$(mktemp -d "$work/run.XXXX")
    cp "$seed/settings.json" "$d/"
    echo "$d"
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print "-"}'; }
least() { sort -n | head -1; }
first_frame() { grep -o 'first presented frame: [0-9.]*' | awk '{print $4}'; }

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

# X server of its own, on a display number it picks.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 2> /dev/null &
xpid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(cat "$work/display")"

for driver in dummy x11; do
    : > "$work/game" && : > "$work/floor" && : > "$work/ratio"
    for _ in $(seq "$runs"); do
        d=$(fresh)
        g=$(HOME="$d" XDG_CONFIG_HOME="$d" DISPLAY="$display" SDL_VIDEODRIVER=$driver \
            "$game" --data-dir "$d" --frames 1 2> /dev/null | first_frame)
        f=$(DISPLAY="$display" SDL_VIDEODRIVER=$driver "$floor" 2> /dev/null | first_frame)
        rm -rf "$d"
        echo "$g" >> "$work/game"
        echo "$f" >> "$work/floor"
        awk -v g="$g" -v f="$f" 'BEGIN {printf "%.2f\n", g / f}' >> "$work/ratio"
    done
    echo "cold start, $driver: game median $(median < "$work/game") ms (least" \
        "$(least < "$work/game")), minimal program median $(median < "$work/floor") ms (least" \
        "$(least < "$work/floor")), ratio of each pair: median $(median < "$work/ratio")"
done

# The idle menu: the CPU time of 2400 frames less that of 1200, over the wall time between.
cpu_of() { # FRAMES -> "cpu_seconds wall_seconds"
    local d
    d=$(fresh)
    HOME="$d" XDG_CONFIG_HOME="$d" DISPLAY="$display" /usr/bin/time -f "TIME %U %S %e" \
        -o "$d/time" "$game" --data-dir "$d" --frames "$1" > /dev/null 2>&1
    awk '/^TIME/ {printf "%.3f %.3f\n", $2 + $3, $4}' "$d/time"
    rm -rf "$d"
}
: > "$work/idle"
for _ in 1 2 3; do
    read -r c1 w1 <<< "$(cpu_of 1200)"
    read -r c2 w2 <<< "$(cpu_of 2400)"
    awk -v a="$c1" -v b="$c2" -v s="$w1" -v t="$w2" \
        'BEGIN {printf "%.1f\n", 100 * (b - a) / (t - s)}' >> "$work/idle"
done
echo "idle menu under Xvfb: $(tr '\n' ' ' < "$work/idle")% of one core (median" \
    "$(median < "$work/idle") %)"

# The peak memory of 30 s of Level10 in the window (dummy driver).
: > "$work/peak"
for _ in 1 2 3; do
    d=$(fresh)
    HOME="$d" XDG_CONFIG_HOME="$d" SDL_VIDEODRIVER=dummy /usr/bin/time -f "%M" -o "$d/time" \
        "$game" --renderer software --data-dir "$d" --script "$here/level10-30s.scenario" \
        > /dev/null 2>&1
    awk '{printf "%.1f\n", $1 * 1024 / 1e6}' "$d/time" >> "$work/peak"
    rm -rf "$d"
done
echo "peak resident memory, 30 s of Level10: $(tr '\n' ' ' < "$work/peak")MB (median" \
    "$(median < "$work/peak") MB)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
