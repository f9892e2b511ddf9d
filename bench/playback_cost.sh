#!/bin/sh
# CPU time per second of wall time of the program with the simulated piano,
# in % of one core, while a score plays and while it only shows:
# - the score demonstration's recording played back on the record page;
# - an hour-long recording played back on the record page;
# - the first lesson playing on the education page;
# - each of the two pages at rest with its score, and the same page without one.
# Besides the whole program, each line gives the message thread's part and
# the record clock threads' part (per-thread times from /proc).
# Run from the repository root after a release build; needs xvfb-run.
# Usage: bench/playback_cost.sh [build folder] [seconds] [case...], where a
# case is demo, long, quiet (long without the metronome), lesson or idle
# (all by default). The demonstration plays back 16 s and the lesson 19 s:
# keep the measured seconds (default 12) below that.
set -eu
if [ -z "${PLAYBACK_COST_DISPLAY:-}" ]; then
    PLAYBACK_COST_DISPLAY=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi
build=${1:-build/release}
seconds=${2:-12}
[ $# -gt 2 ] && shift 2 || set -- demo long quiet lesson idle
program="$build/bramwelton_with_simulated_piano"
. "$(dirname "$0")/../tools/demo_steps.sh"

# One line per thread: id, nanoseconds on a CPU, name. The scheduler's own
# run time (schedstat) is exact; the user and system ticks of stat are
# sampled at the clock tick and vary by several tenths of a point here.
threads() {
    for t in /proc/"$1"/task/*; do
        echo "${t##*/} $(cut -d' ' -f1 "$t/schedstat") $(cat "$t/comm")"
    done
}

# measure NAME OPTIONS STEP SETTLE: runs the program with OPTIONS, waits for
# the demonstration's STEP, SETTLE seconds more, then measures.
measure() {
    log=$(mktemp)
    # shellcheck disable=SC2086 # OPTIONS are words
    demo_start "$log" "$program" $2
    pid=$demo_pid
    demo_wait "$3" "$1: never saw '$3'"
    sleep "$4"
    before=$(mktemp)
    after=$(mktemp)
    threads $pid > "$before"
    sleep "$seconds"
    threads $pid > "$after"
    demo_stop
    awk -v pid=$pid -v s="$seconds" -v name="$1" '
        NR == FNR { was[$1] = $2; next }
        {
            d = $2 - was[$1]
            all += d
            if ($1 == pid) main += d
            else if ($3 == "Metro" && $4 == "Thread1") clock += d
        }
        END {
            f = 100 / 1e9 / s
            printf "%-44s %5.1f %%   message thread %5.1f %%   clock threads %4.1f %%   other %4.1f %%\n", name ":", all * f, main * f, clock * f, (all - main - clock) * f
        }' "$before" "$after"
    rm -f "$log" "$before" "$after"
}

echo "% of one core over $seconds s"
for case in "$@"; do
    case $case in
        demo) measure "record page, demo recording playing" --score-demo playing 1 ;;
        long) measure "record page, hour-long recording playing" --score-long-play playing 5 ;;
        quiet) measure "the same, metronome switched off" "--score-long-play --metronome-off" playing 5 ;;
        lesson) measure "education page, lesson 1 playing" --lesson-play playing 1 ;;
        idle)
            measure "record page at rest, 100-bar score" --score-idle loaded 1
            measure "record page at rest, no score" --score-none loaded 1
            measure "education page at rest, lesson 1's score" --lesson-idle loaded 1
            measure "education page at rest, score cleared" --lesson-no-score loaded 1
            ;;
        *) echo "unknown case $case" >&2; exit 1 ;;
    esac
done
