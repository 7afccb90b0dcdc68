#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# from its committed corpus (copied, so the run never changes the repo).
# Fails on any finding; the input that found it is left in build-fuzz/findings.
#   scripts/fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
source scripts/steps.sh

step "configuring and building build-fuzz/ (cmake --preset fuzz)"
cmake --preset fuzz >/dev/null
build build-fuzz
step "each fuzz target for $seconds s"

status=0
for corpus in fuzz/corpus/*/; do
    name=$(basename "$corpus")
    work=build-fuzz/corpus/$name
    findings=build-fuzz/findings/$name
    rm -rf "$work" && mkdir -p "$work" "$findings"
    cp "$corpus"* "$work"/
    if build-fuzz/fuzz/"$name" "$work" -dict=fuzz/formula.dict -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=0 \
        -artifact_prefix="$findings"/ >build-fuzz/"$name".log 2>&1; then
        echo "fuzz $name: $(grep -o 'DONE.*' build-fuzz/"$name".log | head -1 || true) no findings"
    else
        echo "fuzz $name: FINDING, see build-fuzz/$name.log and $findings"
        tail -30 build-fuzz/"$name".log
        status=1
    fi
done
exit $status
