#!/usr/bin/env bash
# quillon-extract --graph against Graphviz: the graph of every sample and of
# a formula with six outputs (whole, and for each output) must be accepted
# by dot, and the README's picture must be the graph the program draws now.
#   graph_dot_test.sh QUILLON_EXTRACT SOURCE_DIR OUTPUT_DIR
# Exit 77 (skipped) when dot is not installed; scripts/bootstrap.sh test
# installs it.
set -euo pipefail
extract=$1
source_dir=$2
out_dir=$3
mkdir -p "$out_dir"

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# The picture's DOT text is compared, not its SVG: Graphviz versions differ
# in the details of the SVG they write.
picture_dot=$source_dir/docs/ma_cross_graph.dot
picture_svg=$source_dir/docs/ma_cross_graph.svg
picture_args=(--graph --output SIG "$source_dir/samples/ma_cross_whole.txt")
if ! "$extract" "${picture_args[@]}" >"$out_dir/ma_cross_graph.dot"; then
    fail "quillon-extract ${picture_args[*]} failed"
elif ! cmp -s "$out_dir/ma_cross_graph.dot" "$picture_dot"; then
    diff -u "$picture_dot" "$out_dir/ma_cross_graph.dot" >&2 || true
    fail "docs/ma_cross_graph.dot is out of date; refresh it and the SVG with:
  build/app/quillon-extract --graph --output SIG samples/ma_cross_whole.txt > docs/ma_cross_graph.dot
  dot -Tsvg docs/ma_cross_graph.dot -o docs/ma_cross_graph.svg"
fi

if ! command -v dot >/dev/null; then
    echo "SKIP: Graphviz's dot is not installed (scripts/bootstrap.sh test installs it);" \
        "the graphs were not checked" >&2
    [ "$failed" -eq 0 ] && exit 77
    exit 1
fi

# Graphviz must take the graph without a word on standard error.
check() {
    local name=$1
    shift
    local dot_file=$out_dir/$name.dot
    if ! "$extract" --graph "$@" >"$dot_file"; then
        fail "quillon-extract --graph $* failed"
        return
    fi
    if ! dot -Tcanon "$dot_file" >/dev/null 2>"$out_dir/$name.err" || [ -s "$out_dir/$name.err" ]; then
        fail "dot does not take the graph of $*: $(cat "$out_dir/$name.err")"
    fi
}

samples=$source_dir/samples
shopt -s nullglob
for sample in "$samples"/*.txt; do
    check "$(basename "$sample" .txt)" "$sample"
done
check ma_cross_target --target-file "$samples/ma_cross.target" "$samples/ma_cross.txt"
check ma_cross_whole_sig --output SIG "$samples/ma_cross_whole.txt"
five=$source_dir/tests/cli/graph/five_outputs.txt
check five_outputs "$five"
index=0
for output in 快线 慢线 SIG VOLSIG 均值 连涨; do
    check "five_outputs_$index" --output "$output" "$five"
    index=$((index + 1))
done
check five_outputs_two --target $'SIG:IF(差>0,1,0);\r\nVOLSIG:IF(VOL>VOL5,1,0);' "$five"

# The committed picture is rendered again here; its nodes, edges, clusters
# and texts must be those of the committed one.
if dot -Tsvg "$picture_dot" -o "$out_dir/ma_cross_graph.svg"; then
    svg_content() { grep -o '<title>[^<]*</title>\|<text[^>]*>[^<]*</text>' "$1" | sed 's/<text[^>]*>/<text>/' | sort; }
    if ! diff <(svg_content "$picture_svg") <(svg_content "$out_dir/ma_cross_graph.svg") >&2; then
        fail "docs/ma_cross_graph.svg was not rendered from docs/ma_cross_graph.dot; render it again:
  dot -Tsvg docs/ma_cross_graph.dot -o docs/ma_cross_graph.svg"
    fi
else
    fail "dot could not render docs/ma_cross_graph.dot"
fi
exit "$failed"
