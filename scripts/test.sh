#!/usr/bin/env bash
# Builds Quillon and runs every test: the suite in an optimised build, the
# Windows build's suite and release checks under Wine, then, in one clang
# build under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz
# targets for a bounded time and the suite again. Each step is announced
# with the time taken so far; the builds show their progress.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
step "packages (scripts/bootstrap.sh test)"
scripts/bootstrap.sh test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

step "configuring and building build/ (cmake --preset dev)"
cmake --preset dev >/dev/null
build build
step "test suite (ctest --preset dev)"
ctest --preset dev -j "$jobs"

scripts/windows.sh test

# One clang build for the sanitizers and the fuzz targets: fuzz.sh finds
# its targets built.
step "configuring and building build-asan/ (cmake --preset asan)"
cmake --preset asan >/dev/null
build build-asan
step "fuzz targets (scripts/fuzz.sh)"
scripts/fuzz.sh "${QUILLON_FUZZ_SECONDS:-20}"
# The packaging tests check files and packages, not memory: they ran above.
step "test suite under AddressSanitizer and UndefinedBehaviorSanitizer (ctest --preset asan -LE packaging)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
ctest --preset asan -LE packaging -j "$jobs"
step "every test passed"
