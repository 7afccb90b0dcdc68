#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitizer build (clang, build-asan/)
# and runs each for a bounded time from its committed corpus (copied, so the
# run never changes the repo). Fails on any finding; the input that found it
# is left in build-asan/fuzz-runs/findings.
#   scripts/fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
source scripts/steps.sh

runs=build-asan/fuzz-runs
names=()
for corpus in fuzz/corpus/*/; do
    names+=("$(basename "$corpus")")
done
step "configuring build-asan/ and building its fuzz targets (cmake --preset asan)"
cmake --preset asan >/dev/null
build build-asan --log fuzz-build.log --target "${names[@]}"
step "each fuzz target for $seconds s, as many at once as there are cores"

# fuzz_one NAME: one target from a copy of its corpus; its log in
# $runs/NAME.log, its findings in $runs/findings/NAME.
fuzz_one() {
    local name=$1 work=$runs/corpus/$1 findings=$runs/findings/$1
    rm -rf "$work" && mkdir -p "$work" "$findings"
    cp fuzz/corpus/"$name"/* "$work"/
    build-asan/fuzz/"$name" "$work" -dict=fuzz/formula.dict -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=0 \
        -artifact_prefix="$findings"/ >"$runs/$name.log" 2>&1
}

declare -A running=()
status=0
# report PID STATUS: says how that run ended.
report() {
    local name=${running[$1]}
    unset "running[$1]"
    if [ "$2" = 0 ]; then
        echo "fuzz $name: $(grep -o 'DONE.*' "$runs/$name.log" | head -1 || true) no findings"
    else
        echo "fuzz $name: FINDING, see $runs/$name.log and $runs/findings/$name"
        tail -30 "$runs/$name.log"
        status=1
    fi
}
for name in "${names[@]}"; do
    if [ ${#running[@]} -ge "$(nproc)" ]; then
        code=0
        wait -n -p done_pid "${!running[@]}" || code=$?
        report "$done_pid" "$code"
    fi
    fuzz_one "$name" &
    running[$!]=$name
done
for pid in "${!running[@]}"; do
    code=0
    wait "$pid" || code=$?
    report "$pid" "$code"
done
exit $status
