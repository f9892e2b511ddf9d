#!/bin/sh
# CPU time per second of wall time of the program with the simulated piano
# while a score plays: the score demonstration's recording played back on the
# record page, and the first lesson on the education page beside the same
# page at rest.
# Run from the repository root after a release build; needs xvfb-run and
# xdotool. Clicks go to where the pages put their buttons on a 1280x1024
# screen. The demonstration plays back 16 s and the lesson 19 s: keep the
# measured seconds (default 12) below that.
set -eu
if [ -z "${PLAYBACK_COST_DISPLAY:-}" ]; then
    PLAYBACK_COST_DISPLAY=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi
build=${1:-build/release}
seconds=${2:-12}
program="$build/bramwelton_with_simulated_piano"
hz=$(getconf CLK_TCK)

wait_for() {
    i=0
    until grep -q "$2" "$1"; do
        i=$((i + 1))
        [ $i -lt 300 ] || { echo "never saw '$2'" >&2; exit 1; }
        sleep 0.1
    done
}

cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }

report() {
    echo "$1: $(echo "($3 - $2) * 100 / $hz / $seconds" | bc -l | cut -c1-5) % of one core"
}

click() { xdotool mousemove "$1" "$2" click 1; }

# The record page: the demonstration records its tune, then plays it back.
log=$(mktemp)
"$program" --score-demo > "$log" 2>&1 &
pid=$!
wait_for "$log" "score-demo: stopped"
sleep 1
t0=$(cpu $pid); sleep 2; t1=$(cpu $pid)
seconds_at_rest=2
echo "record page, recording at rest: $(echo "($t1 - $t0) * 100 / $hz / $seconds_at_rest" | bc -l | cut -c1-5) % of one core"
wait_for "$log" "score-demo: playing"
sleep 1
t0=$(cpu $pid); sleep "$seconds"; t1=$(cpu $pid)
report "record page, recording playing" "$t0" "$t1"
kill $pid; wait $pid 2>/dev/null || true

# The education page with its first lesson: at rest, then playing.
"$program" > "$log" 2>&1 &
pid=$!
sleep 4 # identification
click 774 621 # EDUCATION
sleep 5 # the pause after the lesson's load
t0=$(cpu $pid); sleep "$seconds"; t1=$(cpu $pid)
report "education page, lesson 1 at rest" "$t0" "$t1"
click 336 289 # PLAY
sleep 3.5 # the count-in bar
t0=$(cpu $pid); sleep "$seconds"; t1=$(cpu $pid)
report "education page, lesson 1 playing" "$t0" "$t1"
kill $pid; wait $pid 2>/dev/null || true
rm -f "$log"
