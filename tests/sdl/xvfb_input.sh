#!/usr/bin/env bash
# Real input to the desktop game under Xvfb, through xdotool (XTEST): there is no window
# manager, so the focus is given and taken with `windowfocus`, and the close button is a
# WM_DELETE_WINDOW message (x-close). The game's state is read through its debug dump:
# with FIVELANES_DEBUG_DUMP=FILE, SIGUSR1 writes the snapshot to FILE after the next frame.
#   xvfb_input.sh FIVELANES X_CLOSE WORKDIR
# Exits 77 (CTest's skip) with a message where Xvfb, xdotool or x-close is missing or
# cannot start.
set -uo pipefail
exe=$1
xclose=$2
work=$3
# shellcheck source=xvfb-lib.sh
source "$(dirname "$0")/xvfb-lib.sh"

fail() {
    echo "FAIL: $*"
    [[ -f $work/game.log ]] && sed 's/^/  game: /' "$work/game.log" | tail -20
    exit 1
}

command -v python3 >/dev/null || skip "python3 is not installed"

rm -rf "$work"
mkdir -p "$work"

start_xvfb

# Canvas centre of an object's first drawn item on a screen, from the headless `draw`.
centre_of() { # SCENE OBJECT [SCENARIO LINE]
    local dir=$work/draw-$1
    mkdir -p "$dir"
    printf 'load %s\nframes 2\n%s\nframes 1\ndraw %s/draw.json\n' "$1" "${3:-}" "$dir" >"$dir/s.scenario"
    "$exe" --headless --data-dir "$dir" "$dir/s.scenario" >/dev/null 2>&1 ||
        fail "headless draw of $1"
    python3 - "$dir/draw.json" "$2" <<'EOF'
import json, sys
items = json.load(open(sys.argv[1]))["items"]
for it in items:
    if it.get("object") == sys.argv[2]:
        x, y, w, h = it["dest"]
        print(int(x + w / 2), int(y + h / 2))
        break
else:
    sys.exit("no item of " + sys.argv[2])
EOF
}

start_game() { # DATA_DIR
    FIVELANES_DEBUG_DUMP=$work/dump.json XDG_CONFIG_HOME=$work/config \
        "$exe" --renderer software --window 1280x720 --data-dir "$1" >>"$work/game.log" 2>&1 &
    gpid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Five Lanes$' | head -1)
    [[ -n $wid ]] || fail "no game window"
    xdotool windowfocus --sync "$wid" || fail "cannot focus the game window"
}

# Writes the snapshot and prints the value of a Python expression over it (`d`).
query() { # EXPRESSION
    rm -f "$work/dump.json"
    kill -USR1 "$gpid" || fail "the game is gone"
    # After the next frame: a loaded machine may take a while to give the game one.
    for _ in $(seq 400); do
        [[ -f $work/dump.json ]] && break
        sleep 0.05
    done
    [[ -f $work/dump.json ]] || fail "no dump"
    python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
def obj(path):
    return next((o for o in d["objects"] if o["path"] == path), None)
def field(path, comp, name):
    o = obj(path)
    return next(c["fields"][name] for c in o["components"] if c["type"] == comp) if o else None
print(eval(sys.argv[2]))' "$work/dump.json" "$1"
}

wait_for() { # EXPRESSION WANT SECONDS
    local got=""
    for _ in $(seq $(($3 * 5))); do
        got=$(query "$1")
        [[ $got == "$2" ]] && return 0
        sleep 0.2
    done
    fail "$1: want $2, got $got"
}

# Waits until the expression's value is no longer OLD and leaves the new one in `changed`:
# what an input should change is awaited, however slowly a loaded machine runs the frames.
wait_change() { # EXPRESSION OLD SECONDS
    local got=""
    for _ in $(seq $(($3 * 5))); do
        got=$(query "$1")
        # Nothing printed: the expression failed (the character gone, say).
        [[ -n $got && $got != "$2" ]] && { changed=$got; return 0; }
        sleep 0.2
    done
    fail "$1 stayed $2 for $3 s (last read: ${got:-nothing})"
}

target_y() { query 'field("Player", "PlayerController", "targetPos")[1]'; }

# A returning player (the tutorial seen) with money to spend.
data=$work/data
mkdir -p "$data"
echo '{"format":1,"ints":{"ShoweFirst":1,"MoneyGold":500},"floats":{}}' >"$data/settings.json"
# A chord bound by hand, written as the page writes it: the modifiers Ctrl, Alt, Shift in
# that order.
mkdir -p "$work/config/fivelanes"
echo '{"format":1,"bindings":{"swipeDown":{"keys":["Down","S","Alt+Shift+K"]}}}' \
    >"$work/config/fivelanes/desktop.json"
read -r lx ly < <(centre_of Menu Levels/Level1)
# The coin gifts are on the menu's shield page, behind its tab.
read -r tx ty < <(centre_of Menu ShieldTab)
read -r bx by < <(centre_of Menu Shield/Donate/Buy10 "click ShieldTab")
[[ -n ${ly:-} && -n ${ty:-} && -n ${by:-} ]] || fail "no level, tab or shop button on the menu"

start_game "$data"
wait_for 'd["scene"]' Menu 30
echo "ok: the game reached the menu"

# 1. A click on the level button opens the level.
xdotool mousemove --sync "$lx" "$ly" click 1
wait_for 'd["scene"]' Level1 10
echo "ok: a click on the level button opened Level1"

# 2. The Up key: the character's target one lane up. The run is under way first (its
# character started and the level's clock past its first frames).
wait_for 'obj("Player") is not None and d["levelTime"] > 0.2' True 20
y0=$(target_y)
xdotool key Up
wait_change 'field("Player", "PlayerController", "targetPos")[1]' "$y0" 20
y1=$changed
step=$(python3 -c "print(round($y1 - $y0, 4))")
python3 -c "import sys; sys.exit(0 if $step > 0 else 1)" ||
    fail "Up: the target went from $y0 to $y1"
echo "ok: Up moved the target from $y0 to $y1"

# 3. A mouse drag upward: the same, one more lane.
xdotool mousemove --sync 640 420 mousedown 1
for y in 410 400 390 380 370; do xdotool mousemove --sync 640 $y; done
xdotool mouseup 1
wait_change 'field("Player", "PlayerController", "targetPos")[1]' "$y1" 20
y2=$changed
python3 -c "import sys; sys.exit(0 if abs(($y2 - $y1) - $step) < 1e-3 else 1)" ||
    fail "drag up: the target went from $y1 to $y2, not one lane ($step)"
echo "ok: a drag upward moved the target from $y1 to $y2"

# 3b. The chord Alt+Shift+K, bound to a swipe down: one lane down.
xdotool key alt+shift+k
wait_change 'field("Player", "PlayerController", "targetPos")[1]' "$y2" 20
y3=$changed
python3 -c "import sys; sys.exit(0 if abs(($y2 - $y3) - $step) < 1e-3 else 1)" ||
    fail "Alt+Shift+K: the target went from $y2 to $y3, not one lane down ($step)"
echo "ok: the chord Alt+Shift+K moved the target from $y2 to $y3"

# 4. The focus goes away (to the root window): the run opens its pause screen.
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
xdotool windowfocus --sync "$root" 2>/dev/null || xdotool windowfocus "$root"
wait_for 'obj("PauseScreen")["active"]' True 5
echo "ok: losing the focus opened the pause screen"

# 5. Back at the menu, a purchase, then the window's close button: the store holds it.
xdotool windowfocus --sync "$wid"
kill "$gpid"
wait "$gpid" 2>/dev/null
gpid=""
start_game "$data"
wait_for 'd["scene"]' Menu 30
before=$(query 'd["store"]["ints"].get("MoneyGold")')
xdotool mousemove --sync "$tx" "$ty" click 1
wait_for 'obj("Shield")["active"]' True 10
xdotool mousemove --sync "$bx" "$by" click 1
wait_for 'd["store"]["ints"].get("MoneyGold")' $((before + 10)) 5
"$xclose" "$wid" || fail "x-close"
for _ in $(seq 100); do
    kill -0 "$gpid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$gpid" 2>/dev/null && fail "the window's close button did not end the game"
wait "$gpid"
status=$?
gpid=""
[[ $status == 0 ]] || fail "the game exited with $status"
saved=$(python3 -c "import json; print(json.load(open('$data/settings.json'))['ints']['MoneyGold'])")
[[ $saved == $((before + 10)) ]] || fail "after the close button the store holds MoneyGold $saved, want $((before + 10))"
echo "ok: the close button saved the purchase (MoneyGold $before -> $saved)"
