#!/bin/sh
# Photographs the education page showing lesson N, as loaded from the lesson
# list, with the simulated piano. Run from the repository root after a
# release build; needs xvfb-run and ImageMagick's import.
# Usage: tools/lesson_screenshot.sh N out.png [build folder], N from 1 to 106
set -eu
[ $# -ge 2 ] || { echo "usage: $0 N out.png [build folder]" >&2; exit 2; }
# The program reads anything else as lesson 1, or the last: a picture of
# the wrong lesson is worse than none.
case $1 in
    '' | *[!0-9]*) lesson_ok=no ;;
    *) [ "$1" -ge 1 ] 2>/dev/null && [ "$1" -le 106 ] && lesson_ok=yes || lesson_ok=no ;;
esac
[ $lesson_ok = yes ] || { echo "$0: there is no lesson '$1'; lessons are numbered 1 to 106" >&2; exit 2; }
if [ -z "${LESSON_SHOT_DISPLAY:-}" ]; then
    LESSON_SHOT_DISPLAY=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi
build=${3:-build/release}
. "$(dirname "$0")/demo_steps.sh"
log=$(mktemp)
demo_start "$log" "$build/bramwelton_with_simulated_piano" --lesson-idle --lesson "$1"
demo_wait loaded "lesson $1 never loaded"
sleep 1.5
import -window root "$2"
demo_stop
rm -f "$log"
