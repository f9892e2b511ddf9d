#!/bin/sh
# Idle cost of a shown score: CPU time per second of wall time of the program
# with the simulated piano, over 20 s, on its main menu and with a 100-bar
# score loaded on the record page and no playback, in the same run.
# Run from the repository root after a release build; needs xvfb-run.
set -eu
if [ -z "${SCORE_IDLE_DISPLAY:-}" ]; then
    SCORE_IDLE_DISPLAY=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi
build=${1:-build/release}
seconds=${2:-20}
program="$build/bramwelton_with_simulated_piano"

measure() {
    name=$1
    shift
    log=$(mktemp)
    "$program" "$@" > "$log" 2>&1 &
    pid=$!
    sleep 4 # identification, and for the score the replay of its bars
    if [ $# -gt 0 ]; then
        i=0
        until grep -q "score-demo: loaded" "$log"; do
            i=$((i + 1))
            [ $i -lt 300 ] || { kill $pid; echo "the score was not loaded" >&2; exit 1; }
            sleep 0.1
        done
        sleep 1
    fi
    t0=$(awk '{print $14 + $15}' /proc/$pid/stat)
    sleep "$seconds"
    t1=$(awk '{print $14 + $15}' /proc/$pid/stat)
    kill $pid
    wait $pid 2>/dev/null || true
    rm -f "$log"
    hz=$(getconf CLK_TCK)
    echo "$name: $(echo "($t1 - $t0) * 100 / $hz / $seconds" | bc -l | cut -c1-5) % of one core"
}

measure "main menu"
measure "100-bar score shown" --score-idle
