#!/bin/sh
# Photographs the education page showing lesson N, as loaded from the lesson
# list, with the simulated piano. Run from the repository root after a
# release build; needs xvfb-run and ImageMagick's import.
# Usage: tools/lesson_screenshot.sh N out.png [build folder]
set -eu
if [ -z "${LESSON_SHOT_DISPLAY:-}" ]; then
    LESSON_SHOT_DISPLAY=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi
[ $# -ge 2 ] || { echo "usage: $0 N out.png [build folder]" >&2; exit 2; }
build=${3:-build/release}
log=$(mktemp)
"$build/bramwelton_with_simulated_piano" --lesson-idle --lesson "$1" > "$log" 2>&1 &
pid=$!
i=0
until grep -q "score-demo: loaded" "$log"; do
    i=$((i + 1))
    [ $i -lt 600 ] || { kill $pid; echo "lesson $1 never loaded" >&2; exit 1; }
    sleep 0.1
done
sleep 1.5
import -window root "$2"
kill $pid
wait $pid 2>/dev/null || true
rm -f "$log"
