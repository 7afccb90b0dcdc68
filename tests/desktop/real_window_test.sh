#!/usr/bin/env bash
# The window in a real X session: an X server, a window manager (openbox)
# and a notification area (trayer). Minimised into the tray and brought back
# by a second start or a click on the tray icon, ten rounds, the window must come back on top of
# other windows and where the user left it; a second start after the socket
# file was deleted must still reach it; and the Find and Replace dialog,
# which offers no minimise button, must come back after the window manager
# minimised it.
#   real_window_test.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../packaging/common.sh"

program=$1
need_tools Xvfb openbox trayer xdotool xprop

make_scratch
mkdir -m 700 "$SCRATCH/runtime"

start_private_xvfb
unset WAYLAND_DISPLAY

openbox --sm-disable >"$SCRATCH/openbox.log" 2>&1 &
openbox_pid=$!
on_exit "kill $openbox_pid; wait $openbox_pid"
# The window manager owns the screen's WM_S0 selection once it runs.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 \
    >"$SCRATCH/trayer.log" 2>&1 &
trayer_pid=$!
on_exit "kill $trayer_pid; wait $trayer_pid"
for _ in $(seq 100); do
    xdotool search --classname trayer >/dev/null 2>&1 && break
    sleep 0.1
done

program_env=(env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$SCRATCH/runtime" TMPDIR="$SCRATCH")
"${program_env[@]}" "$program" >"$SCRATCH/program.log" 2>&1 &
program_pid=$!
on_exit "kill $program_pid 2>/dev/null; wait $program_pid"

# The main window is the program's one window the window manager manages
# (Qt may give it a new X window when it is shown again).
managed_window() {
    local candidate
    for candidate in $(xdotool search --pid "$program_pid" 2>/dev/null); do
        if xprop -id "$candidate" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; then
            echo "$candidate"
            return 0
        fi
    done
    return 1
}
find_window() { window=$(managed_window); }
window=
for _ in $(seq 200); do
    find_window && break
    sleep 0.1
done
[ -n "$window" ] || { cat "$SCRATCH/program.log" >&2; fail "no window within 20 seconds"; }

on_top() { xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
place() { xdotool getwindowgeometry "$window" | sed -n 's/^ *\(Position\|Geometry\): \([0-9,x]*\).*/\2/p' | tr '\n' ' '; }
# Waits up to 5 s for a condition.
wait_for() {
    local _
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The tray icon is the program's small window inside trayer's.
click_tray_icon() {
    local candidate
    for candidate in $(xdotool search --pid "$program_pid" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$candidate" 2>/dev/null)" || continue
        if [ "$candidate" != "$window" ] && [ "$WIDTH" -le 32 ] && [ "$HEIGHT" -le 32 ] &&
            [ "$Y" -ge 700 ]; then
            xdotool mousemove --window "$candidate" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
            return 0
        fi
    done
    fail "no tray icon of the program in trayer"
}

wait_for on_top || fail "the window does not start on top: $(xprop -id "$window" _NET_WM_STATE)"
# A size of its own, and dragged (Alt and the left button, as the window
# manager takes it) to where a user might put it.
xdotool windowsize "$window" 640 420
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 100)) $((Y + 100)) sleep 0.2 keydown alt mousedown 1 sleep 0.2
for _ in 1 2 3 4 5 6 7 8; do
    xdotool mousemove_relative 10 8 sleep 0.05
done
xdotool mouseup 1 keyup alt
sleep 0.5
before=$(place)
[ "$before" != "$X,$Y ${WIDTH}x$HEIGHT " ] || fail "the window could not be dragged: $before"

for round in $(seq 10); do
    xdotool windowminimize "$window"
    wait_for bash -c "! xprop -id $window WM_STATE 2>/dev/null | grep -q 'window state: Normal'" ||
        fail "round $round: the minimised window did not go into the tray"
    if [ "$round" = 4 ]; then
        rm -f "$SCRATCH"/runtime/*.socket
    fi
    if ((round % 2)); then
        "${program_env[@]}" "$program" >"$SCRATCH/second.log" 2>&1 ||
            { cat "$SCRATCH/second.log" >&2; fail "round $round: the second start ended with status $?"; }
        wait_for find_window || fail "round $round: the second start did not bring the window back"
    else
        click_tray_icon
        wait_for find_window || fail "round $round: a click on the tray icon did not bring the window back"
    fi
    wait_for on_top || fail "round $round: the window came back without stay-on-top: $(xprop -id "$window" _NET_WM_STATE)"
    sleep 0.3
    after=$(place)
    [ "$after" = "$before" ] || fail "round $round: the window came back at $after, it was at $before"
done

# The Find and Replace dialog (the program's other managed window): Ctrl+F
# opens it, it offers no minimise button, and minimised by the window
# manager all the same it comes back.
dialog_shown() {
    local candidate
    for candidate in $(xdotool search --pid "$program_pid" 2>/dev/null); do
        [ "$candidate" != "$window" ] || continue
        if xprop -id "$candidate" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; then
            dialog=$candidate
            return 0
        fi
    done
    return 1
}
open_find() {
    xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+f
}
open_find
wait_for dialog_shown || fail "Ctrl+F did not open the Find and Replace dialog"
if xprop -id "$dialog" _MOTIF_WM_HINTS | grep -q '='; then
    # Functions are the second number; bit 3 (8) is minimise.
    functions=$(xprop -id "$dialog" _MOTIF_WM_HINTS | sed 's/.*= *//' | cut -d, -f2 | tr -d ' ')
    [ $((functions & 8)) -eq 0 ] || fail "the Find and Replace dialog offers minimising: $functions"
fi
xdotool windowminimize "$dialog"
wait_for bash -c "! xprop -id $dialog WM_STATE | grep -q 'window state: Normal'" ||
    fail "the window manager did not minimise the dialog"
# Openbox minimises the main window along with its dialog, and the main
# window goes into the tray; a second start brings it back, then Ctrl+F.
"${program_env[@]}" "$program" >"$SCRATCH/second.log" 2>&1 ||
    { cat "$SCRATCH/second.log" >&2; fail "the second start ended with status $?"; }
wait_for find_window || fail "the second start did not bring the window back"
open_find
wait_for dialog_shown || fail "Ctrl+F left the minimised Find and Replace dialog minimised"
# Hidden with the window by a click on the tray icon and shown by another,
# it stays above other windows too.
click_tray_icon
wait_for bash -c "! xprop -id $dialog WM_STATE 2>/dev/null | grep -q 'window state: Normal'" ||
    fail "a click on the tray icon did not hide the dialog"
click_tray_icon
wait_for dialog_shown || fail "a second click on the tray icon did not bring the dialog back"
dialog_on_top() { xprop -id "$dialog" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
wait_for dialog_on_top || fail "the dialog came back without stay-on-top: $(xprop -id "$dialog" _NET_WM_STATE)"
echo "window $window: on top and in place ($before) after 10 rounds through the tray; the Find dialog comes back"
