#!/usr/bin/env bash
# Runs both CTest suites, the Linux build's and the Windows build's under
# Wine (also as on a Chinese Windows), N times in a row at one job per core,
# to bring out a test that fails now and then. Stops at the first failure,
# whose log it names. With --load, every core is kept busy by stress-ng
# meanwhile, as on a loaded CI machine.
#   scripts/repeat-tests.sh [--load] [--linux|--windows] [-E REGEX] [N, default 20]
# -E leaves out the tests whose names match (ctest -E), e.g. one whose
# defect is known while the others are being proved.
# Builds build/ and build-win/ first (scripts/test.sh and
# scripts/windows.sh build make the same trees).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

load=false
suites=(linux windows)
runs=20
exclude=()
while [ $# -gt 0 ]; do
    case $1 in
        --load) load=true ;;
        --linux) suites=(linux) ;;
        --windows) suites=(windows) ;;
        -E) exclude=(-E "$2") && shift ;;
        [0-9]*) runs=$1 ;;
        *) echo "usage: $0 [--load] [--linux|--windows] [-E REGEX] [N]" >&2; exit 2 ;;
    esac
    shift
done
jobs=$(nproc)
logs=$PWD/build/repeat-logs
export QT_QPA_PLATFORM=offscreen

step "packages (scripts/bootstrap.sh test, windows)"
scripts/bootstrap.sh test
[[ " ${suites[*]} " == *" windows "* ]] && scripts/bootstrap.sh windows
if [[ " ${suites[*]} " == *" linux "* ]]; then
    step "configuring and building build/ (cmake --preset dev)"
    cmake --preset dev >/dev/null
    build build
fi
if [[ " ${suites[*]} " == *" windows "* ]]; then
    step "ICU and Qt for Windows (scripts/windows-deps.sh)"
    QUILLON_WINDOWS_DEPS=$(scripts/windows-deps.sh)
    export QUILLON_WINDOWS_DEPS
    step "configuring and building build-win/ (cmake --preset windows)"
    cmake --preset windows >/dev/null
    build build-win
fi
rm -rf "$logs" && mkdir -p "$logs"

if $load; then
    scripts/bootstrap.sh load
    step "loading all $jobs cores with stress-ng"
    stress-ng --cpu "$jobs" --cpu-method matrixprod --quiet </dev/null >"$logs/stress-ng.log" 2>&1 &
    stress=$!
    trap 'kill "$stress" 2>/dev/null || true; wait "$stress" 2>/dev/null || true' EXIT
fi

# run_suite NAME LOG: one run of a suite, its output in LOG.
run_suite() {
    case $1 in
        linux) ctest --preset dev -j "$jobs" "${exclude[@]}" >"$2" 2>&1 ;;
        windows)
            ctest --preset windows -j "$jobs" --timeout 300 "${exclude[@]}" >"$2" 2>&1 &&
                QUILLON_WINE_LOCALE=zh_CN.UTF-8 ctest --preset windows -L platform -j "$jobs" --timeout 300 \
                    "${exclude[@]}" >>"$2" 2>&1
            ;;
    esac
}

for ((run = 1; run <= runs; run++)); do
    for suite in "${suites[@]}"; do
        log=$logs/run-$run-$suite.log
        started=$(date +%s)
        if run_suite "$suite" "$log"; then
            step "run $run of $runs: the $suite suite passed in $(($(date +%s) - started)) s"
        else
            step "run $run of $runs: the $suite suite FAILED after $(($(date +%s) - started)) s; its log: $log"
            grep -E '\*\*\*(Failed|Timeout|Exception)|FAIL|Actual|Expected|Loc: ' "$log" | head -40
            exit 1
        fi
    done
done
step "all $runs runs of the ${suites[*]} suites passed$($load && echo ", every core loaded by stress-ng")$(
    [ ${#exclude[@]} -gt 0 ] && echo ", without the tests matching ${exclude[1]}")"
