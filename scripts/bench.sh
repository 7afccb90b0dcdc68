#!/usr/bin/env bash
# Builds the benchmarks with optimisation and runs them: ExtractIndicator on
# every generated shape at about 1,000, 8,000 and 65,000 characters, next to
# a FindWord scan of the same text (median of 9 runs each). Then the peak
# memory of quillon-extract on every 65,000-character formula.
#   scripts/bench.sh [Google Benchmark flags, e.g. --benchmark_format=json]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
step "packages (scripts/bootstrap.sh bench)" >&2
scripts/bootstrap.sh bench

step "configuring and building build-release/ (cmake --preset release)" >&2
cmake --preset release >/dev/null
build build-release --target quillon-bench quillon-extract >&2

step "benchmarks" >&2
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
