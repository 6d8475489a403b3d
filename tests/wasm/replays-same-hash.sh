#!/usr/bin/env bash
# Records runs and plays their replays back in every build, which must all reach the
# recorded state: a run of the headless runner (and, given a windowed build, one of the
# window under SDL's dummy drivers), each replayed by the desktop build and by the wasm
# build under node.
#   tests/wasm/replays-same-hash.sh NATIVE_EXE WASM_RUNNER [SCRATCH_DIR]
set -euo pipefail
native=$(realpath "$1")
wasm=$(realpath "$2")
scratch=${3:-build/wasm/same-replays}
cd "$(dirname "$0")/../.."
root=$(pwd)
rm -rf "$scratch" && mkdir -p "$scratch"
scratch=$(realpath "$scratch")
script=$root/tests/wasm/replay_run.scenario

mkdir -p "$scratch/headless"
(cd "$scratch/headless" &&
    "$native" --headless --data-dir . --record "$scratch/headless.replay" "$script" >/dev/null)
replays=("$scratch/headless.replay")

# The window records every run it plays into its data folder.
if "$native" --help 2>/dev/null | grep -q -- '--script'; then
    mkdir -p "$scratch/window"
    if (cd "$scratch/window" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$native" --data-dir . --renderer software --mute --script "$script" >/dev/null 2>&1); then
        if [[ -f $scratch/window/replays/last.replay ]]; then
            cp "$scratch/window/replays/last.replay" "$scratch/window.replay"
            replays+=("$scratch/window.replay")
        else
            echo "replays-same-hash: the window kept no replay of its run" >&2
            exit 1
        fi
    else
        echo "replays-same-hash: the window could not run $script" >&2
        exit 1
    fi
fi

status=0
for replay in "${replays[@]}"; do
    for exe in "$native" "$wasm"; do
        # The game's debug log goes to stderr; the verdict is the one line on stdout.
        if out=$("$exe" --replay "$replay" 2>"$scratch/stderr.txt") && [[ $out == "replay matches" ]]; then
            echo "replays-same-hash: $(basename "$replay") ($(wc -c <"$replay") bytes) matches in $(basename "$exe")"
        else
            echo "replays-same-hash: $(basename "$replay") in $(basename "$exe"): $out" >&2
            tail -5 "$scratch/stderr.txt" >&2
            status=1
        fi
    done
done
exit $status
