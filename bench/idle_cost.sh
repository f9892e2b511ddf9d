#!/usr/bin/env bash
# idle_cost.sh [build dir] [seconds] [more build dirs...]
# CPU time per second of wall time of the running program while nothing
# happens: a bare JUCE window, the program waiting for a piano (no MIDI
# devices), and the program with a simulated piano on its main menu, the
# voice page, the global settings page and its curve view, each page opened
# by a click (xdotool). Every build given is measured in the same run, so
# that a build before a change and one after it stand side by side.
# Run from the repository root after a release build; it starts its own Xvfb.
# Needs: xvfb-run, xdotool, bc (and ImageMagick's import for IDLE_COST_SHOTS).
set -eu

if [ -z "${IDLE_COST_INNER:-}" ]; then
    export IDLE_COST_INNER=1
    exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi

first=${1:-build/release}
seconds=${2:-20}
builds="$first ${*:3}"
hz=$(getconf CLK_TCK)

cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Percent of one core that process $1 used over the next $seconds seconds.
sample() {
    local t0 t1
    t0=$(cpu "$1")
    sleep "$seconds"
    t1=$(cpu "$1")
    printf '%.2f' "$(echo "($t1 - $t0) * 100 / $hz / $seconds" | bc -l)"
}

# IDLE_COST_SHOTS=dir keeps a picture of each page measured, to check the clicks.
shot() {
    if [ -n "${IDLE_COST_SHOTS:-}" ]; then
        mkdir -p "$IDLE_COST_SHOTS"
        import -window root "$IDLE_COST_SHOTS/$(echo "$build" | tr / _)-$1.png" 2>/dev/null || true
    fi
}

stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# The program's window: the largest visible one of its name (not a small
# helper window JUCE may map before it).
window_of() {
    for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$WIDTH" -ge 400 ] && echo "$((WIDTH * HEIGHT)) $w"
    done | sort -n | tail -1 | cut -d' ' -f2
}

# A click at window coordinates; the pointer then leaves the window, so that
# no hover keeps anything busy.
click() {
    xdotool mousemove --window "$WID" "$1" "$2"
    sleep 0.2
    xdotool click 1
    sleep 0.1
    xdotool mousemove 1279 1023
    sleep 3 # page animations
}

printf '%-22s %8s %8s %8s %8s %8s %8s\n' build bare waiting "main" voice global curves
for build in $builds; do
    "$build/bramwelton_bare_window" &
    pid=$!
    sleep 3
    bare=$(sample $pid)
    stop $pid

    "$build/bramwelton" &
    pid=$!
    sleep 3
    waiting=$(sample $pid)
    stop $pid

    "$build/bramwelton_with_simulated_piano" &
    pid=$!
    WID=""
    for _ in $(seq 1 60); do
        WID=$(window_of Bramwelton)
        [ -n "$WID" ] && break
        sleep 0.5
    done
    sleep 5 # identification
    xdotool mousemove 1279 1023
    shot main
    menu=$(sample $pid)
    click 425 284 # the Voice tile
    shot voice
    voice=$(sample $pid)
    click 44 44 # home
    click 938 765 # Global
    shot global
    global=$(sample $pid)
    click 183 560 # EDIT USER CURVE
    shot curves
    curves=$(sample $pid)
    stop $pid

    printf '%-22s %8s %8s %8s %8s %8s %8s\n' "$build" "$bare" "$waiting" "$menu" "$voice" "$global" "$curves"
done
echo "(percent of one core over $seconds s each)"
