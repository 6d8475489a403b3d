#!/usr/bin/env bash
# Plays one session of five runs (tests/wasm/session_runs.scenario: restarts, the menu, a
# revive, a purchase) and replays every run in every build, which must all reach the
# recorded state: the runs of the headless runner (and, given a windowed build, those of
# the window under SDL's dummy drivers), each replayed by the desktop build and, given
# one, by the wasm build under node.
#   tests/wasm/replays-same-hash.sh NATIVE_EXE [WASM_RUNNER|-] [SCRATCH_DIR]
set -euo pipefail
native=$(realpath "$1")
wasm=${2:--}
[[ $wasm == - ]] || wasm=$(realpath "$wasm")
scratch=${3:-build/wasm/same-replays}
cd "$(dirname "$0")/../.."
root=$(pwd)
rm -rf "$scratch" && mkdir -p "$scratch"
scratch=$(realpath "$scratch")
script=$root/tests/wasm/session_runs.scenario
runs=5

mkdir -p "$scratch/headless"
(cd "$scratch/headless" &&
    "$native" --headless --data-dir . --keep-replays "$script" >/dev/null 2>&1)
replays=("$scratch"/headless/replays/run-*.replay)

# The window keeps every run it plays in its data folder.
if "$native" --help 2>/dev/null | grep -q -- '--script'; then
    mkdir -p "$scratch/window"
    if (cd "$scratch/window" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        XDG_CONFIG_HOME="$scratch/window/config" \
        "$native" --data-dir . --renderer software --mute --script "$script" >/dev/null 2>&1); then
        replays+=("$scratch"/window/replays/run-*.replay)
    else
        echo "replays-same-hash: the window could not run $script" >&2
        exit 1
    fi
fi
for kept in "$scratch"/*/replays; do
    n=$(ls "$kept"/run-*.replay 2>/dev/null | wc -l)
    if ((n != runs)); then
        echo "replays-same-hash: $kept holds $n runs, not $runs" >&2
        exit 1
    fi
done

status=0
exes=("$native")
[[ $wasm == - ]] || exes+=("$wasm")
for replay in "${replays[@]}"; do
    name=$(basename "$(dirname "$(dirname "$replay")")")/$(basename "$replay")
    for exe in "${exes[@]}"; do
        # The game's debug log goes to stderr; the verdict is the one line on stdout.
        if out=$("$exe" --replay "$replay" 2>"$scratch/stderr.txt") && [[ $out == "replay matches" ]]; then
            echo "replays-same-hash: $name ($(wc -c <"$replay") bytes) matches in $(basename "$exe")"
        else
            echo "replays-same-hash: $name in $(basename "$exe"): $out" >&2
            tail -5 "$scratch/stderr.txt" >&2
            status=1
        fi
    done
done
exit $status
