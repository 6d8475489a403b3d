#!/usr/bin/env bash
# The shipped scenes name their shared parts as template instances; written out in full
# (tools/make-scenes.py --written-out) they must build the very same objects. Each scene
# is loaded both ways and its snapshot compared byte for byte: at once, after two seconds,
# and with the pause screen open.
#   written_out_same.sh FIVELANES
set -euo pipefail
exe=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/tools/make-scenes.py" --written-out "$work/full"
scenes=$(python3 -c 'import json, sys; print(" ".join(json.load(open(sys.argv[1]))["scenes"]))' \
    "$root/assets/build.json")
failed=0
for scene in $scenes; do
    script="$work/$scene.scenario"
    printf 'seed 1\nload %s\ndump -\nframes 120\ndump -\ndraw -\n' "$scene" > "$script"
    if grep -q '"PauseButton"' "$root/assets/scenes/$scene.json"; then
        printf 'click PauseButton\nframes 2\ndump -\n' >> "$script"
    fi
    for form in shipped full; do
        rm -rf "$work/data"
        mkdir "$work/data"
        assets=()
        [ "$form" = full ] && assets=(--assets "$work/full")
        "$exe" --headless --data-dir "$work/data" "${assets[@]}" "$script" > "$work/$form.out"
    done
    if ! cmp -s "$work/shipped.out" "$work/full.out"; then
        echo "$scene: the shipped scene and its written-out form differ:"
        diff "$work/full.out" "$work/shipped.out" | head -20
        failed=1
    fi
done
exit $failed
