#!/bin/sh
# Installs the Debian packages that building, running and testing need;
# quick when they are all there already. Run as root.
set -eu

PACKAGES="juce-modules-source build-essential clang cmake ninja-build pkg-config \
libgtest-dev libbenchmark-dev libflac-dev libvorbis-dev libogg-dev \
xvfb xauth python3 python3-mido openttd-openmsx abcmidi"

missing=""
for p in $PACKAGES; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
    esac
done

if [ -n "$missing" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    # shellcheck disable=SC2086
    apt-get install -y --no-install-recommends $missing
fi
