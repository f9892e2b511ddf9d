#!/bin/sh
# Records the committed tune on the simulated piano through the record page,
# then plays it back, and photographs the score after STOP and during PLAY
# into docs/screenshots/. Run from the repository root after a release build;
# needs xvfb-run and ImageMagick's import.
set -eu
if [ -z "${SCORE_DEMO_DISPLAY:-}" ]; then
    SCORE_DEMO_DISPLAY=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi

build=${1:-build/release}
out=docs/screenshots
mkdir -p "$out"
log=$(mktemp)
"$build/bramwelton_with_simulated_piano" --score-demo > "$log" 2>&1 &
pid=$!

wait_for() {
    i=0
    until grep -q "score-demo: $1" "$log"; do
        i=$((i + 1))
        if [ $i -ge 600 ]; then
            kill $pid
            echo "the demonstration did not reach '$1'" >&2
            exit 1
        fi
        sleep 0.1
    done
}

wait_for stopped
sleep 1.5
import -window root "$out/score_after_stop.png"
wait_for playing
sleep 9 # by then the cursor has passed the view's middle and the view follows it
import -window root "$out/score_during_play.png"
kill $pid
wait $pid 2>/dev/null || true
rm -f "$log"
echo "pictures in $out"
