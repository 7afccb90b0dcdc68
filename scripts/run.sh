#!/usr/bin/env bash
# Builds Quillon and starts it. Without a display it says so and runs the
# command-line extractor on the shipped sample instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh run

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" >/dev/null

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] || [ ! -x build/app/quillon ]; then
    echo "No display found: running quillon-extract on samples/ma_cross.txt instead of opening the window."
    exec build/app/quillon-extract --target-file samples/ma_cross.target samples/ma_cross.txt
fi
exec build/app/quillon "$@"
