#!/bin/sh
# Two builds of the program measured by playback_cost.sh at the same time,
# each under its own Xvfb, so that both see the same state of the machine:
# the CPU use of one run drifts by a point and more with that state, while
# the two side by side keep their ratio. Prints both lines of each round and
# the ratio of the second to the first.
# Usage: bench/playback_cost_beside.sh BUILD_A BUILD_B [seconds] [rounds] [case...]
# (cases as playback_cost.sh takes them; default: long demo lesson).
set -eu
[ $# -ge 2 ] || { echo "usage: $0 BUILD_A BUILD_B [seconds] [rounds] [case...]" >&2; exit 2; }
a=$1 b=$2
seconds=${3:-12}
rounds=${4:-3}
[ $# -gt 4 ] && shift 4 || set -- long demo lesson
here=$(dirname "$0")
outA=$(mktemp) outB=$(mktemp)
trap 'rm -f "$outA" "$outB"' EXIT
for round in $(seq "$rounds"); do
    echo "round $round"
    "$here/playback_cost.sh" "$a" "$seconds" "$@" > "$outA" &
    pa=$!
    "$here/playback_cost.sh" "$b" "$seconds" "$@" > "$outB" &
    pb=$!
    wait $pa
    wait $pb
    awk -v A="$a" -v B="$b" '
        FNR == 1 { next }
        NR == FNR { line[FNR] = $0; next }
        {
            split (line[FNR], pa, ":"); split ($0, pb, ":")
            sub (/^ +/, "", pa[2]); sub (/^ +/, "", pb[2])
            va = pa[2] + 0; vb = pb[2] + 0
            printf "  %s\n    %-24s %s\n    %-24s %s\n    ratio %.2f\n", pa[1], A, pa[2], B, pb[2], (va > 0 ? vb / va : 0)
        }' "$outA" "$outB"
done
