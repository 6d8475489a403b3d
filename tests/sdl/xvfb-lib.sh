# Shared by the Xvfb tests, sourced after they set `work` and `xclose`: skipping where a
# tool is missing, an Xvfb of its own display number, and stopping it and the game (the
# script sets `gpid`) on the way out.
# shellcheck shell=bash

skip() {
    echo "SKIP: $*"
    exit 77
}

command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian: xvfb)"
command -v xdotool >/dev/null || skip "xdotool is not installed (Debian: xdotool)"
[[ -n $xclose && -x $xclose ]] || skip "x-close was not built (no Xlib headers)"

xpid=""
gpid=""
cleanup() {
    [[ -n $gpid ]] && kill "$gpid" 2>/dev/null && wait "$gpid" 2>/dev/null
    [[ -n $xpid ]] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
}
trap cleanup EXIT

# A display number of Xvfb's own choosing, told through a file descriptor.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xpid=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        kill -0 "$xpid" 2>/dev/null || break
        sleep 0.1
    done
    [[ -s $work/display ]] || skip "Xvfb cannot start: $(tail -3 "$work/xvfb.log" | tr '\n' ' ')"
    export DISPLAY=":$(head -1 "$work/display")"
    export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
    unset WAYLAND_DISPLAY
}
