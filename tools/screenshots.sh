#!/bin/bash
# Writes PNGs of the game's main screens to build/screenshots/ (or $1): each script of
# tools/screens/ runs in the desktop window under SDL's dummy video driver with the software
# renderer, and its `screenshot FILE.png` lines save the frames. Without the window (a
# build lacking the desktop front end) the same scripts run headless, `draw` the frame, and
# tools/draw-to-png.py paints it.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screenshots}")
bin=build/default/fivelanes
mkdir -p "$out"
windowed=0
if "$bin" --help 2>/dev/null | grep -q -- "--script"; then windowed=1; fi
for script in tools/screens/*.scenario; do
    name=$(basename "$script" .scenario)
    data=$(mktemp -d)
    if [ "$windowed" = 1 ]; then
        # The game's log goes to a file, shown only when a script fails.
        (cd "$out" && SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
            "$OLDPWD/$bin" --data-dir "$data" --script "$OLDPWD/$script" >/dev/null \
            2>"$data/stderr") || { cat "$data/stderr" >&2; echo "screenshots: $name failed" >&2; exit 1; }
    else
        sed -E "s|^screenshot (.*)\.png$|draw $out/\1.json|" "$script" > "$data/$name.scenario"
        "$bin" --headless --data-dir "$data" "$data/$name.scenario" >/dev/null
        for json in $(sed -nE "s|^screenshot (.*)\.png$|\1|p" "$script"); do
            python3 tools/draw-to-png.py "$out/$json.json" "$out/$json.png"
            rm -f "$out/$json.json"
        done
    fi
    rm -rf "$data"
done
ls "$out"/*.png
