#!/usr/bin/env bash
# Builds Quillon and runs every test: the suite in an optimised build, the
# Windows build's suite and release checks under Wine, then, in one clang
# build under AddressSanitizer and UndefinedBehaviorSanitizer (compiled at
# low priority beside the suites before it), the fuzz targets for a bounded
# time and the suite again. Each step is announced with the time taken so
# far; the builds in the foreground show their progress.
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

# The sanitizer build compiles at the lowest priority beside the steps up to
# its fuzz targets: the suites there wait on processes, X and Wine for about
# a quarter of their time, which it fills, and while the Windows build keeps
# every core busy it takes almost nothing. Its own process group, so that a
# failed step before its end stops it too.
step "configuring and building build-asan/ (cmake --preset asan) at low priority, beside the steps up to its fuzz targets (build-asan/build.log)"
mkdir -p build-asan
set -m
(
    renice -n 19 -p "$BASHPID" >/dev/null
    cmake --preset asan >/dev/null && build build-asan >/dev/null
) >build-asan/background.log 2>&1 &
asan_build=$!
set +m
stop_asan_build() {
    if [ -n "$asan_build" ]; then
        kill -- -"$asan_build" 2>/dev/null || true
        wait "$asan_build" 2>/dev/null || true
    fi
}
trap stop_asan_build EXIT

step "test suite (ctest --preset dev)"
ctest --preset dev -j "$jobs"

scripts/windows.sh test

step "waiting for build-asan/ (cmake --preset asan)"
built=0
wait "$asan_build" || built=$?
asan_build=
if [ "$built" != 0 ]; then
    echo "Configuring or building build-asan/ failed (build-asan/background.log):" >&2
    cat build-asan/background.log >&2
    exit 1
fi
step "fuzz targets (scripts/fuzz.sh)"
scripts/fuzz.sh "${QUILLON_FUZZ_SECONDS:-20}"
# The packaging tests check files and packages, not memory: they ran above.
step "test suite under AddressSanitizer and UndefinedBehaviorSanitizer (ctest --preset asan -LE packaging)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
ctest --preset asan -LE packaging -j "$jobs"
step "every test passed"
