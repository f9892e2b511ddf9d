#!/bin/sh
# Renders the lesson sources to PNG pages for proof-reading by eye.
# Needs abcm2ps and rsvg-convert (Debian: abcm2ps, librsvg2-bin); these are
# proof-reading tools only, not build dependencies.
# Usage: tools/lessons/render_scores.sh [OUTDIR] [classNN ...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-/tmp/lesson_scores}
[ $# -gt 0 ] && shift
mkdir -p "$out"
classes=${*:-$(cd "$here" && ls class*.abc | sed 's/\.abc$//')}
for c in $classes; do
    # abcm2ps writes one SVG per page: OUT/classNN001.svg ...
    # (it exits non-zero on mere layout warnings such as an overfull line)
    abcm2ps -q -g -O "$out/$c" "$here/$c.abc" || true
    for svg in "$out/$c"[0-9][0-9][0-9].svg; do
        rsvg-convert -b white -o "${svg%.svg}.png" "$svg"
    done
done
echo "pages in $out"
