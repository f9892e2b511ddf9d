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
. "$(dirname "$0")/demo_steps.sh"
log=$(mktemp)
demo_start "$log" "$build/bramwelton_with_simulated_piano" --score-demo

demo_wait stopped "the demonstration did not reach 'stopped'"
sleep 1.5
import -window root "$out/score_after_stop.png"
demo_wait playing "the demonstration did not reach 'playing'"
sleep 9 # by then the cursor has passed the view's middle and the view follows it
import -window root "$out/score_during_play.png"
demo_stop
rm -f "$log"
echo "pictures in $out"
