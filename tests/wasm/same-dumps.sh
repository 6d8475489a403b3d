#!/usr/bin/env bash
# Runs the dump scenarios of tests/wasm/ through the desktop build and the wasm build
# (under node), each on a fresh data folder, and fails unless both print the same dumps
# and leave the same store.
#   tests/wasm/same-dumps.sh NATIVE_EXE WASM_RUNNER [SCRATCH_DIR]
set -euo pipefail
native=$(realpath "$1")
wasm=$(realpath "$2")
scratch=${3:-build/wasm/same-dumps}
cd "$(dirname "$0")/../.."
root=$(pwd)

status=0
for script in tests/wasm/*.scenario; do
    name=$(basename "$script" .scenario)
    args=(--headless --data-dir .)
    if [[ -d $(dirname "$script")/fixtures ]]; then
        args+=(--assets "$root/$(dirname "$script")/fixtures")
    fi
    for build in native wasm; do
        dir=$scratch/$name/$build
        rm -rf "$dir" && mkdir -p "$dir"
        exe=$native
        [[ $build == wasm ]] && exe=$wasm
        if ! (cd "$dir" && "$exe" "${args[@]}" "$root/$script" >dump.json 2>stderr.txt); then
            echo "same-dumps: $script failed in the $build build:" >&2
            cat "$dir/stderr.txt" >&2
            status=1
            continue 2
        fi
    done
    if ! cmp -s "$scratch/$name/native/dump.json" "$scratch/$name/wasm/dump.json"; then
        echo "same-dumps: $script: the dumps differ:" >&2
        diff "$scratch/$name/native/dump.json" "$scratch/$name/wasm/dump.json" | head -20 >&2 || true
        status=1
    elif ! cmp -s "$scratch/$name/native/settings.json" "$scratch/$name/wasm/settings.json"; then
        echo "same-dumps: $script: the stores differ" >&2
        status=1
    else
        echo "same-dumps: $script: $(wc -c <"$scratch/$name/native/dump.json") bytes of dumps, the same in both builds"
    fi
done
exit $status
