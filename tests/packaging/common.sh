# Helpers shared by the packaging tests: sourced, not run.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Skips the test (CTest's SKIP_RETURN_CODE) when a tool it needs is absent.
need_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed (scripts/bootstrap.sh test installs it)"
            exit 77
        fi
    done
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_key() {
    local file=$1 key=$2
    awk -v key="$key" '
        /^\[/ { in_entry = ($0 == "[Desktop Entry]"); next }
        in_entry && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$file"
}

# Commands to run when the test ends, last added first.
cleanup_commands=()
run_cleanup() {
    local i
    for ((i = ${#cleanup_commands[@]} - 1; i >= 0; i--)); do
        eval "${cleanup_commands[i]}" || true
    done
}
trap run_cleanup EXIT
on_exit() {
    cleanup_commands+=("$1")
}

# Sets SCRATCH to a fresh directory that goes away when the test ends.
make_scratch() {
    SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/quillon-packaging.XXXXXX")
    on_exit "rm -rf '$SCRATCH'"
}

# Starts an X server of the test's own on a free display, stopped when the
# test ends, and points DISPLAY at it; arguments are passed on to Xvfb.
# Needs make_scratch first. Xvfb writes the display's number once it takes
# connections; the read waits for that line, or ends when Xvfb does, 30
# seconds at most.
start_private_xvfb() {
    local xvfb_pid display=""
    mkfifo "$SCRATCH/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp "$@" 3>"$SCRATCH/display" >"$SCRATCH/xvfb.log" 2>&1 &
    xvfb_pid=$!
    on_exit "kill $xvfb_pid; wait $xvfb_pid"
    read -r -t 30 display <"$SCRATCH/display" || true
    [ -n "$display" ] || { cat "$SCRATCH/xvfb.log" >&2; fail "Xvfb gave no display number within 30 seconds"; }
    export DISPLAY=:$display
}
