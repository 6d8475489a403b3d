#!/usr/bin/env bash
# A replay watched in the window under Xvfb: it plays at the speed it was recorded, F12
# saves a picture of the frame on screen, and it ends with the hash check of the headless
# `--replay`; the window's close button (a WM_DELETE_WINDOW message, x-close) stops it
# early with a message and status 1.
#   xvfb_replay.sh FIVELANES X_CLOSE WORKDIR
# Exits 77 (CTest's skip) with a message where Xvfb, xdotool or x-close is missing or
# cannot start.
set -uo pipefail
exe=$(realpath "$1")
xclose=$2
work=$3
# shellcheck source=xvfb-lib.sh
source "$(dirname "$0")/xvfb-lib.sh"

fail() {
    echo "FAIL: $*"
    for log in "$work"/*.log; do
        [[ -f $log ]] && sed "s|^|  $(basename "$log"): |" "$log" | tail -10
    done
    exit 1
}

rm -rf "$work"
mkdir -p "$work/pictures" "$work/config" "$work/record"

# Four seconds of Level2 with two swipes, recorded headless.
printf 'seed 4\nload Level2\nuntil 1.0\nswipe up\nuntil 2.5\nswipe down\nuntil 4.0\n' \
    >"$work/run.scenario"
(cd "$work/record" && "$exe" --headless --data-dir . --record "$work/run.replay" \
    "$work/run.scenario" >"$work/record.log" 2>&1) || fail "recording the run"

start_xvfb
export XDG_CONFIG_HOME=$work/config XDG_PICTURES_DIR=$work/pictures

watch() { # LOG
    "$exe" --replay "$work/run.replay" --window 1280x720 --renderer software \
        >"$work/$1.out" 2>"$work/$1.log" &
    gpid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Five Lanes$' | head -1)
    [[ -n $wid ]] || fail "no replay window"
}

# 1. Watched to its end, with a picture taken half way: it matches, at real speed.
start=$(date +%s%N)
watch whole
sleep 2
xdotool windowfocus --sync "$wid" key F12 || fail "cannot press F12 in the window"
wait "$gpid"
rc=$?
gpid=""
ms=$((($(date +%s%N) - start) / 1000000))
[[ $rc == 0 ]] || fail "the replay in the window exited with $rc"
[[ $(cat "$work/whole.out") == "replay matches" ]] || fail "stdout: $(cat "$work/whole.out")"
((ms >= 3900)) || fail "4 s of play went by in $ms ms"
picture=$(ls "$work"/pictures/fivelanes-*.png 2>/dev/null | head -1)
[[ -n $picture ]] || fail "F12 saved no picture"
[[ $(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
    fail "$picture is not a PNG"
echo "ok: the replay matched after $ms ms in the window; F12 saved $(basename "$picture")"

# 2. The close button half way stops it, saying so.
watch closed
sleep 1.5
"$xclose" "$wid" || fail "x-close"
wait "$gpid"
rc=$?
gpid=""
[[ $rc == 1 ]] || fail "closing the window early exited with $rc"
grep -q "the window was closed: replay stopped after frame" "$work/closed.log" ||
    fail "no message for the early close"
echo "ok: $(grep 'window was closed' "$work/closed.log")"
