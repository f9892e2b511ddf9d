#!/bin/sh
# Installs what is missing, builds the program and starts it.
set -eu
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Bramwelton Piano is a desktop program and needs a graphical display: DISPLAY is not set." >&2
    echo "Start it from a desktop session, or under a virtual display: xvfb-run -a scripts/run.sh" >&2
    exit 1
fi

scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRAMWELTON_TESTS=OFF -DBRAMWELTON_BENCH=OFF >/dev/null
cmake --build build/release --target bramwelton
exec build/release/bramwelton
