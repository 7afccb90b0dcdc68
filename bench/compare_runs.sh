#!/usr/bin/env bash
# Compares the ratios of two outputs of scripts/bench.sh, or of one and
# bench/README.md, row by row: the extraction over the scan, and over the
# write where the result is at least 10 times the formula (the table
# quillon-bench ends with), and explaining over extracting
# (quillon-explain-bench's lines). Prints each row's pair and how far apart
# they are, then the largest disagreement; ends with status 1 when a row
# disagrees by more than LIMIT percent (default 20).
#   bench/compare_runs.sh FIRST SECOND [LIMIT]
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 FIRST SECOND [LIMIT]" >&2
    exit 2
fi
limit=${3:-20}

# "kind shape size ratio" for every row that carries a ratio.
ratios() {
    sed 's/\x1b\[[0-9;]*m//g' "$1" | awk '
        # | shape | size | output | extract | scan | x_scan | write | x_write | growth | beyond |
        /^\| [a-z_]+ \| [0-9]+ \|/ {
            n = split($0, f, "|")
            if (n >= 11) {
                gsub(/ /, "", f[2]); gsub(/ /, "", f[3])
                print "x_scan", f[2], f[3], f[7] + 0
                # The write is the measure only where it dwarfs the rest.
                if (f[4] + 0 >= 10 * f[3]) {
                    print "x_write", f[2], f[3], f[9] + 0
                }
            }
            next
        }
        # shape size out extract_us explain_us ratio growth ext_gr peak_ext peak_exp B/out B/in [explained B/expl]
        (NF == 12 || NF == 14) && $1 ~ /^[a-z_]+$/ && $2 ~ /^[0-9]+$/ { print "explain", $1, $2, $6 + 0 }'
}

join -j1 <(ratios "$1" | awk '{ print $1 "/" $2 "/" $3, $4 }' | sort) \
    <(ratios "$2" | awk '{ print $1 "/" $2 "/" $3, $4 }' | sort) |
    awk -v limit="$limit" '
        {
            low = $2 < $3 ? $2 : $3
            high = $2 < $3 ? $3 : $2
            apart = low > 0 ? 100 * (high / low - 1) : 0
            printf "%-40s %10.2f %10.2f %6.1f%%%s\n", $1, $2, $3, apart, (apart > limit ? "  over" : "")
            if (apart > worst) { worst = apart; worstRow = $1 }
            if (apart > limit) { over++ }
            rows++
        }
        END {
            if (rows == 0) { print "no rows in common"; exit 2 }
            printf "%d rows; largest disagreement %.1f%% (%s); %d over %s%%\n", rows, worst, worstRow, over, limit
            exit over > 0 ? 1 : 0
        }'
