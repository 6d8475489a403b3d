#!/usr/bin/env bash
# Runs every fuzzer of build/fuzz for SECONDS seconds each (default 60) on its checked-in
# seed corpus (fuzz/corpus/NAME), under ASan and UBSan. New inputs go to build/fuzz/corpus,
# never into the source tree. Fails on any crash, leak, timeout or round-trip difference,
# printing the input that did it (it stays in build/fuzz/artifacts; an input that found a
# fault belongs in fuzz/corpus/NAME once the fault is fixed).
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
status=0
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p build/fuzz/artifacts
for exe in build/fuzz/fuzz/fuzz_*; do
    [ -x "$exe" ] || continue
    name=${exe##*/fuzz_}
    work=build/fuzz/corpus/$name
    mkdir -p "$work"
    echo "== fuzz $name for ${seconds}s"
    rm -f build/fuzz/artifacts/"$name"-*
    if ! "$exe" "$work" "fuzz/corpus/$name" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix=build/fuzz/artifacts/"$name"- >build/fuzz/"$name".log 2>&1; then
        status=1
        tail -n 60 build/fuzz/"$name".log
        for input in build/fuzz/artifacts/"$name"-*; do
            [ -f "$input" ] || continue
            echo "-- the input that did it ($input, $(wc -c <"$input") bytes):"
            head -c 4000 "$input" | od -A d -c | head -n 80
        done
    else
        grep -E "^(stat::number_of_executed_units|stat::new_units_added)" build/fuzz/"$name".log
    fi
done
exit $status
