#!/bin/sh
# The rhythm timing table: a style and the metronome at each tempo, then a
# tempo change in the middle of a bar, a minute each, five runs at a time.
# Usage: bench/rhythm_timing.sh BUILD_DIR [SECONDS]
set -eu
build=${1:-build/release}
seconds=${2:-60}
out=$(mktemp -d)
i=0
for mode in style metronome; do
    for bpm in 40 90 120 167 200; do
        "$build/bramwelton_rhythm_timing" "$mode" "$bpm" "$seconds" > "$out/$i.txt" &
        i=$((i + 1))
        if [ $((i % 5)) -eq 0 ]; then wait; fi
    done
done
wait
for change in "120 90" "90 167" "40 200" "200 40" "120 121"; do
    # shellcheck disable=SC2086
    "$build/bramwelton_rhythm_timing" change $change "$seconds" > "$out/$i.txt" &
    i=$((i + 1))
done
wait
cat "$out"/*.txt | sort -k1,1 -k2,2n
rm -r "$out"
