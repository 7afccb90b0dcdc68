#!/usr/bin/env bash
# Counts the instructions of one extraction and one explaining call on every
# generated shape at about 8,000 and 65,000 characters, with callgrind: a
# figure that, unlike the clock, does not move with the load of the machine.
# Only the call itself is counted (callgrind's --toggle-collect), not the
# making of the formula.
#   bench/instructions.sh [BUILD_DIR] [SHAPE...]
# BUILD_DIR defaults to build-release (scripts/bench.sh builds it); the
# shapes default to all of them. Prints "shape size extract explain ratio".
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
shift || true
bench=$build/bench/quillon-explain-bench
if ! command -v valgrind >/dev/null; then
    echo "valgrind is missing (Debian: apt-get install valgrind)" >&2
    exit 2
fi
if [ ! -x "$bench" ]; then
    echo "$bench is missing: build it first (scripts/bench.sh does)" >&2
    exit 2
fi
shapes=("$@")
if [ ${#shapes[@]} -eq 0 ]; then
    # The shapes in the benchmarks' order, from the one list they share.
    mapfile -t shapes < <(grep -o '{"[a-z_]*", [A-Za-z]*}' bench/formula_shapes.cpp | sed 's/{"\([a-z_]*\)".*/\1/')
fi

count() {  # shape size mode function
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "--toggle-collect=quillon::$4*" \
        "$bench" --once "$1" "$2" "$3" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

printf "%-20s %6s %12s %12s %6s\n" shape size extract explain ratio
for shape in "${shapes[@]}"; do
    for size in 8000 65000; do
        extract=$(count "$shape" "$size" extract ExtractIndicator)
        explain=$(count "$shape" "$size" explain ExplainExtraction)
        awk -v s="$shape" -v n="$size" -v a="$extract" -v b="$explain" \
            'BEGIN { printf "%-20s %6s %12s %12s %6.2f\n", s, n, a, b, b / a }'
    done
done
