#!/usr/bin/env bash
# Builds the benchmarks with optimisation and runs them: ExtractIndicator on
# every generated shape at about 1,000, 8,000 and 65,000 characters, next to
# a FindWord scan of the same text (median of 9 runs each). Then the peak
# memory of quillon-extract on every 65,000-character formula.
#   scripts/bench.sh [Google Benchmark flags, e.g. --benchmark_format=json]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh bench

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_GUI=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target quillon-bench quillon-extract >/dev/null

build-release/bench/quillon-bench --benchmark_repetitions=9 \
    --benchmark_report_aggregates_only=true "$@"

if [ -x /usr/bin/time ]; then
    shapes=$(mktemp -d)
    trap 'rm -rf "$shapes"' EXIT
    build-release/bench/quillon-bench --dump-dir "$shapes"
    echo
    echo "peak memory of quillon-extract (65,000 characters):"
    for source in "$shapes"/*_65000.txt; do
        /usr/bin/time -f "  $(basename "$source" .txt): %M KiB" build-release/app/quillon-extract \
            --exact --target-file "${source%.txt}.target" "$source" >/dev/null
    done
else
    echo "(install Debian's 'time' package to measure peak memory)"
fi
