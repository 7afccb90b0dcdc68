#!/usr/bin/env bash
# The window in a real X session: an X server, a window manager (openbox)
# and a notification area (trayer). Started side by side with a window
# manager that is itself starting, ten rounds, the window appears. Minimised
# into the tray and brought back by a second start or a click on the tray
# icon, ten rounds, the window must come back on top of other windows and
# where the user left it; a second start after the socket file was deleted
# must still reach it; and the Find and Replace dialog, which offers no
# minimise button, must come back after the window manager minimised it.
# Every wait has a deadline and says what it waited for.
#   real_window_test.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../packaging/common.sh"

program=$1
need_tools Xvfb openbox trayer xdotool xprop

make_scratch
# An X server resets when its last client leaves and closes every client
# that connects meanwhile; each start round below ends with no client left,
# so the next round's program could be the one closed ("could not connect
# to display"). This one never resets; what a reset would clear, the
# properties left on the root window, clear_root removes.
start_private_xvfb -noreset
unset WAYLAND_DISPLAY
root_properties() { xprop -root | sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' | sort -u; }
fresh_root=$(root_properties)
clear_root() {
    local property
    for property in $(comm -13 <(echo "$fresh_root") <(root_properties)); do
        xprop -root -remove "$property"
    done
}

# Waits up to SECONDS for a condition, looking five times a second.
wait_up_to() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}
wait_for() { wait_up_to 5 "$@"; }

# The program with a runtime folder of its own for each start of the first
# instance, so that an instance ended by the test leaves nothing behind.
environment_for() {
    mkdir -p -m 700 "$SCRATCH/runtime-$1"
    echo env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$SCRATCH/runtime-$1" TMPDIR="$SCRATCH"
}

# The main window is the program's window with the main window's caption
# that is on the screen (Qt may give it a new X window when it is shown
# again); a window manager runs throughout, so on the screen means in its
# hands. One X client a look.
managed_window() {
    xdotool search --all --onlyvisible --pid "$program_pid" --name '^ Quillon$' 2>/dev/null | head -n1
}
find_window() { window=$(managed_window) && [ -n "$window" ]; }
shown_or_ended() { find_window || ! kill -0 "$program_pid" 2>/dev/null; }
# The window manager's check window, named on the root window and naming
# itself: one that has ended leaves the root's entry behind, naming nothing.
wm_running() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
wm_ended() { ! wm_running; }

# Started at the same moment as the window manager, as an autostart entry at
# login does: a window manager that is still starting must not lose the
# window. A race, so ten rounds, each with a new window manager and program.
for round in $(seq 10); do
    openbox --sm-disable >"$SCRATCH/openbox.log" 2>&1 &
    openbox_pid=$!
    $(environment_for "start-$round") "$program" >"$SCRATCH/program.log" 2>&1 &
    program_pid=$!
    window=
    wait_up_to 20 shown_or_ended && [ -n "$window" ] || {
        cat "$SCRATCH/program.log" >&2
        kill -0 "$program_pid" 2>/dev/null || fail "start round $round: the program ended before its window was on the screen"
        fail "start round $round: started together with the window manager, the window was not on the screen within 20 seconds"
    }
    kill "$program_pid" && wait "$program_pid" || true
    kill "$openbox_pid" && wait "$openbox_pid" || true
    wait_up_to 5 wm_ended || fail "start round $round: the window manager did not end"
    clear_root
done

openbox --sm-disable >"$SCRATCH/openbox.log" 2>&1 &
openbox_pid=$!
on_exit "kill $openbox_pid; wait $openbox_pid"
wait_up_to 10 wm_running || fail "openbox did not announce itself as the window manager within 10 seconds"
trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 \
    >"$SCRATCH/trayer.log" 2>&1 &
trayer_pid=$!
on_exit "kill $trayer_pid; wait $trayer_pid"
wait_up_to 10 bash -c 'xdotool search --classname trayer >/dev/null 2>&1' ||
    fail "trayer's window did not appear within 10 seconds"

program_env=($(environment_for session))
"${program_env[@]}" "$program" >"$SCRATCH/program.log" 2>&1 &
program_pid=$!
on_exit "kill $program_pid 2>/dev/null; wait $program_pid"
window=
wait_up_to 20 find_window || { cat "$SCRATCH/program.log" >&2; fail "no window within 20 seconds"; }

on_top() { xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
place() { xdotool getwindowgeometry "$window" | sed -n 's/^ *\(Position\|Geometry\): \([0-9,x]*\).*/\2/p' | tr '\n' ' '; }
placed_at() { [ "$(place)" = "$1" ]; }
sized() { [ "$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: \([0-9x]*\).*/\1/p')" = "$1" ]; }

# The tray icon is the program's small window inside trayer's; trayer may
# embed it some time after the program shows its window.
find_tray_icon() {
    local candidate
    for candidate in $(xdotool search --pid "$program_pid" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$candidate" 2>/dev/null)" || continue
        if [ "$candidate" != "$window" ] && [ "$WIDTH" -le 32 ] && [ "$HEIGHT" -le 32 ] &&
            [ "$Y" -ge 700 ]; then
            tray_icon=$candidate
            return 0
        fi
    done
    return 1
}
click_tray_icon() {
    wait_up_to 10 find_tray_icon || fail "no tray icon of the program in trayer within 10 seconds"
    eval "$(xdotool getwindowgeometry --shell "$tray_icon")"
    xdotool mousemove --window "$tray_icon" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
}

wait_for on_top || fail "the window does not start on top: $(xprop -id "$window" _NET_WM_STATE)"
# A size and a place of its own, where a user might put it; the window
# manager moves it there as it would after a drag.
xdotool windowsize "$window" 640 420
wait_for sized 640x420 || fail "the window did not take the size 640x420: $(place)"
initial=$(place)
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool windowmove "$window" $((X + 80)) $((Y + 64))
moved() { [ "$(place)" != "$initial" ]; }
wait_for moved || fail "the window could not be moved from $initial"
before=$(place)

for round in $(seq 10); do
    xdotool windowminimize "$window"
    wait_for bash -c "! xprop -id $window WM_STATE 2>/dev/null | grep -q 'window state: Normal'" ||
        fail "round $round: the minimised window did not go into the tray"
    if [ "$round" = 4 ]; then
        sockets=("$SCRATCH"/runtime-session/*.socket)
        [ -S "${sockets[0]}" ] || fail "round $round: no socket of the instance in $SCRATCH/runtime-session"
        rm -f "${sockets[@]}"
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
    wait_for placed_at "$before" || fail "round $round: the window came back at $(place), it was at $before"
done

# The Find and Replace dialog (the program's other managed window): Ctrl+F
# opens it, it offers no minimise button, and minimised by the window
# manager all the same it comes back.
dialog_shown() {
    dialog=$(xdotool search --all --onlyvisible --pid "$program_pid" --name '^查找 与 替换$' 2>/dev/null | head -n1)
    [ -n "$dialog" ]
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
