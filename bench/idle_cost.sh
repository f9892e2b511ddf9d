#!/bin/sh
# CPU time per second of wall time of the running program, over 20 s, while
# it waits for a piano (no MIDI devices) and once a simulated piano has been
# identified, beside a bare JUCE window. Run from the repository root after a release build.
set -eu
build=${1:-build/release}
seconds=${2:-20}

measure() {
    name=$1; shift
    "$@" &
    pid=$!
    sleep 3 # start-up and, with the simulated piano, identification
    t0=$(awk '{print $14 + $15}' /proc/$pid/stat)
    sleep "$seconds"
    t1=$(awk '{print $14 + $15}' /proc/$pid/stat)
    kill $pid; wait $pid 2>/dev/null || true
    hz=$(getconf CLK_TCK)
    echo "$name: $(echo "($t1 - $t0) * 100 / $hz / $seconds" | bc -l | cut -c1-5) % of one core"
}

measure "a bare JUCE window" "$build/bramwelton_bare_window"
measure "waiting for a piano" "$build/bramwelton"
measure "after identification" "$build/bramwelton_with_simulated_piano"
