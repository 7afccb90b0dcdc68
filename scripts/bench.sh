#!/usr/bin/env bash
# Builds the benchmarks with optimisation and runs them on one core: the
# extraction on every generated shape at about 1,000, 8,000 and 65,000
# characters, each against a FindWord scan of the same text and a write of
# its result's size (the fastest calls of 9 repetitions of 0.2 s each, in a
# random order over the run, then the table that bench/README.md shows);
# the explaining call against the extraction; and the peak memory of
# quillon-extract on every 65,000-character formula.
#   scripts/bench.sh [Google Benchmark flags, e.g. --benchmark_format=json]
# QUILLON_BENCH_CPU chooses the core (default: the last one); pick one that
# nothing else is running on.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
step "packages (scripts/bootstrap.sh bench)" >&2
scripts/bootstrap.sh bench

step "configuring and building build-release/ (cmake --preset release)" >&2
cmake --preset release >/dev/null
build build-release --target quillon-bench quillon-explain-bench quillon-extract >&2

cpu=${QUILLON_BENCH_CPU:-$(($(nproc) - 1))}
pinned=()
if command -v taskset >/dev/null; then
    pinned=(taskset -c "$cpu")
fi
echo "load before: $(uptime)"
echo "pinned: ${pinned[*]:-no (taskset missing)}"

step "benchmarks" >&2
# The repetitions of all benchmarks run in a random order, so that each
# one's nine are spread over the whole run: its fastest is then not at the
# mercy of one busy minute of the machine.
"${pinned[@]}" build-release/bench/quillon-bench --benchmark_repetitions=9 --benchmark_min_time=0.2 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@"

step "the explaining call" >&2
"${pinned[@]}" build-release/bench/quillon-explain-bench

if [ -x /usr/bin/time ]; then
    shapes=$(mktemp -d)
    trap 'rm -rf "$shapes"' EXIT
    build-release/bench/quillon-bench --dump-dir "$shapes"
    echo
    echo "peak memory of quillon-extract (65,000 characters):"
    for source in "$shapes"/*_65000.txt; do
        /usr/bin/time -f "  $(basename "$source" .txt): %M KiB" build-release/app/quillon-extract \
            --exact --target-file "${source%.txt}.target" "$source" 2>&1 >/dev/null
    done
else
    echo "(install Debian's 'time' package to measure peak memory)"
fi
echo "load after: $(uptime)"
