#!/bin/sh
# Installs what is missing, builds everything and runs every test: once in a
# release build (window tests under Xvfb) and once with AddressSanitizer and
# UndefinedBehaviorSanitizer; in between, everything is compiled with clang.
set -eu
cd "$(dirname "$0")/.."

scripts/deps.sh

jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$jobs"
(cd build/release && xvfb-run -a -s '-screen 0 1280x1024x24' ctest --output-on-failure -j "$jobs")

# Compiled once more with clang, not run: a construct only GCC accepts fails here.
cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DBRAMWELTON_BENCH=OFF >/dev/null
cmake --build build/clang -j "$jobs"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRAMWELTON_SANITIZE=ON -DBRAMWELTON_BENCH=OFF >/dev/null
cmake --build build/sanitize -j "$jobs"
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    xvfb-run -a -s '-screen 0 1280x1024x24' ctest --output-on-failure -j "$jobs")

echo "All tests passed."
