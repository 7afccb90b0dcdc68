#!/usr/bin/env bash
# Builds Quillon and starts it. Without a display it says so and runs the
# command-line extractor on the shipped sample instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
step "packages (scripts/bootstrap.sh run)"
scripts/bootstrap.sh run

step "configuring build/ (cmake --preset dev)"
cmake --preset dev >/dev/null
step "building build/"
build build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] || [ ! -x build/app/quillon ]; then
    step "no display found: running quillon-extract on samples/ma_cross.txt instead of opening the window"
    exec build/app/quillon-extract --target-file samples/ma_cross.target samples/ma_cross.txt
fi
step "starting build/app/quillon"
exec build/app/quillon "$@"
