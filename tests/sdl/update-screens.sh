#!/usr/bin/env bash
# Draws the reference screenshots of tests/sdl/screens again from their scripts, with
# the same drivers the test uses (SDL's dummy video, the software renderer), into
# tests/sdl/screens/*.png. Run it on purpose when the art changed (`make screens`), look
# at the pictures, and commit them with the change.
set -euo pipefail
exe=${1:-build/default/fivelanes}
here=$(cd "$(dirname "$0")" && pwd)
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in "$here"/screens/*.script; do
    name=$(basename "$script" .script)
    mkdir -p "$work/$name/data" "$work/$name/config"
    (cd "$work/$name" &&
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/$name/config" \
            "$exe" --renderer software --mute --data-dir "$work/$name/data" \
            --script "$script" 2> "$work/$name/stderr" ||
        { cat "$work/$name/stderr" >&2; echo "update-screens: $name failed" >&2; exit 1; })
    cp "$work/$name/$name.png" "$here/screens/$name.png"
    echo "update-screens: tests/sdl/screens/$name.png"
done
