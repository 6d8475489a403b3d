#!/bin/sh
# The busy headless level as a whole process, store on disk: prints how many times real
# time 600 s of play run (the whole process: start, assets, the level, the store's saves). Usage: bench/busy/run.sh [FIVELANES_EXECUTABLE]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
exe=${1:-$root/build/bench/fivelanes}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/assets/scenes" "$work/data"
# The shipped level with one change: hearts enough for the whole run.
python3 - "$root/assets/scenes/Level5.json" "$work/assets/scenes/Level5.json" <<'PY'
import json, sys
scene = json.load(open(sys.argv[1]))
player = next(o for o in scene["objects"] if o.get("instance") == "@Player")
controller = player.setdefault("set", {}).setdefault("PlayerController", {})
controller["health"] = controller["numOfHearts"] = 2000000000
json.dump(scene, open(sys.argv[2], "w"))
PY
# The median of five runs: one slow or one lucky run does not move it.
: >"$work/runs"
for run in 1 2 3 4 5; do
    rm -rf "$work/data" && mkdir "$work/data"
    start=$(date +%s%N)
    /usr/bin/time -f '%U %S %M' -o "$work/time" \
        "$exe" --headless --data-dir "$work/data" --assets "$work/assets" "$here/busy-level.scenario"
    end=$(date +%s%N)
    echo "$((end - start)) $(cat "$work/time")" >>"$work/runs"
done
read -r ns user sys rss <<EOF
$(sort -n "$work/runs" | sed -n 3p)
EOF
python3 -c "
wall, user, sys_, rss = $ns / 1e9, $user, $sys, $rss
print(f'busy level, 600 s of play, median of 5: {wall:.3f} s wall ({user:.2f} user, {sys_:.2f} sys), '
      f'{600 / wall:,.0f} times real time, {rss / 1024:.0f} MB peak')"
