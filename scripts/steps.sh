# Sourced by the scripts: each step is announced with the time the whole run
# has taken so far, and long builds print a line at every tenth of the work.
# A script started by another one counts from the first one's start.
export QUILLON_RUN_START=${QUILLON_RUN_START:-$(date +%s)}

quillon_elapsed() {
    local seconds=$(($(date +%s) - QUILLON_RUN_START))
    printf '%dm%02ds' $((seconds / 60)) $((seconds % 60))
}

# step TEXT: prints "== [elapsed] TEXT".
step() { echo "== [$(quillon_elapsed)] $*"; }

# Reads a build's output and prints "   NAME: N%" at every tenth: Ninja's
# "[done/total]" and Make's "[ NN%]" lines are both understood.
build_progress() {
    awk -v name="$1" '
        match($0, /^\[ *[0-9]+\/[0-9]+\]/) {
            split(substr($0, RSTART + 1, RLENGTH - 2), part, "/")
            percent = int(part[1] * 100 / part[2])
        }
        match($0, /^\[ *[0-9]+%\]/) { percent = substr($0, RSTART + 1, RLENGTH - 3) + 0 }
        percent >= shown + 10 {
            shown = percent - percent % 10
            printf "   %s: %d%%\n", name, shown
            fflush()
        }'
}

# build DIR [--log NAME] [cmake --build options…]: builds with every core,
# the output kept in DIR/build.log (or DIR/NAME), the progress shown, and
# the errors on failure.
build() {
    local - dir=$1 log=$1/build.log
    shift
    if [ "${1:-}" = --log ]; then
        log=$dir/$2
        shift 2
    fi
    set -o pipefail
    mkdir -p "$dir"
    if cmake --build "$dir" -j "$(nproc)" "$@" 2>&1 | tee "$log" |
        build_progress "$(basename "$dir")"; then
        return 0
    fi
    echo "The build in $dir failed ($log):" >&2
    grep -m 30 -A 6 -E 'error|Error' "$log" >&2 || tail -30 "$log" >&2
    return 1
}
