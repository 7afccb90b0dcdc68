#!/usr/bin/env bash
# Starts the program on a private X server and checks that its window tells
# the desktop what the menu entry expects: desktops match StartupWMClass
# against the window's WM_CLASS to give the window the entry's icon.
#   window_class_test.sh PROGRAM DESKTOP_ENTRY
set -euo pipefail
source "$(dirname "$0")/common.sh"

program=$1 entry=$2
need_tools Xvfb xdotool xprop

make_scratch
# Its own runtime directory keeps the program from finding (and handing
# over to) an instance that is already running for this user.
mkdir -m 700 "$SCRATCH/runtime"

start_private_xvfb

env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$SCRATCH/runtime" TMPDIR="$SCRATCH" \
    "$program" >"$SCRATCH/program.log" 2>&1 &
program_pid=$!
on_exit "kill $program_pid; wait $program_pid"

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" | head -n1) || true
if [ -z "$window" ]; then
    cat "$SCRATCH/program.log" >&2
    fail "$(basename "$program") showed no window within 20 seconds"
fi

# WM_CLASS(STRING) = "instance", "class"
wm_class=$(xprop -id "$window" WM_CLASS)
class=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$wm_class")
startup_class=$(desktop_key "$entry" StartupWMClass)
[ -n "$class" ] || fail "the window has no WM_CLASS: $wm_class"
[ "$class" = "$startup_class" ] ||
    fail "the window's class is '$class' but the entry says StartupWMClass=$startup_class"

# The window carries its own icon for desktops that take it from the window.
# Qt may set it just after the window is mapped: xprop -spy prints the
# property as it is and again at every change, so the first line that holds
# an icon ends the wait (20 seconds at most).
icon=""
exec 4< <(timeout 20 xprop -spy -id "$window" _NET_WM_ICON 2>/dev/null)
spy=$!
while IFS= read -r line <&4; do
    if [[ $line == "_NET_WM_ICON(CARDINAL) = "* ]]; then
        icon=yes
        break
    fi
done
kill "$spy" 2>/dev/null || true
exec 4<&-
[ -n "$icon" ] || fail "the window showed no icon (_NET_WM_ICON) within 20 seconds"
echo "window $window: $wm_class"
