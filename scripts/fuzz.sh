#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# from its committed corpus (copied, so the run never changes the repo).
# Fails on any finding; the input that found it is left in build-fuzz/findings.
#   scripts/fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLON_BUILD_FUZZ=ON -DQUILLON_BUILD_GUI=OFF -DQUILLON_BUILD_BENCH=OFF \
    -DQUILLON_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" >/dev/null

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
