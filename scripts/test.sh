#!/usr/bin/env bash
# Builds Quillon and runs every test: the suite in an optimised build, the
# Windows build's suite and release checks under Wine, the fuzz targets for a
# bounded time, and the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== test suite"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" >/dev/null
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Windows build under Wine"
scripts/windows.sh test

echo "== fuzz targets"
scripts/fuzz.sh "${QUILLON_FUZZ_SECONDS:-20}"

echo "== test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON \
    -DQUILLON_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs" >/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
ctest --test-dir build-asan --output-on-failure -j "$jobs"
