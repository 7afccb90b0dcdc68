#!/usr/bin/env bash
# The real window of the portable release on Wine's Windows platform, on the
# X display it is given: the window appears with its caption; minimised, a
# second start brings it back on the screen and ends with status 0, leaving
# one window; the round trip of paste, drop and Extract passes on that
# platform, and the Windows-platform checks of the clipboard, the colours
# and the Find dialog pass. Prints PASS or "FAIL: why" per check. Minimising
# needs a window manager: without one on the display, openbox is started.
# Every wait has a deadline and says what it waited for.
#   window_test.sh PORTABLE_DIR BUILD_WIN_DIR
set -uo pipefail
portable=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/wine-env.sh"
log=$(mktemp -d)
window_manager=""
trap 'wineserver -k 2>/dev/null; [ -n "$window_manager" ] && kill "$window_manager" 2>/dev/null; rm -rf "$log"' EXIT

check() { if "$@"; then echo PASS; else echo "FAIL: $description"; fi; }
caption='^ Quillon$'
# xdotool search [OPTION…] for the main window. A window that goes away
# while xdotool reads it (Wine makes and drops windows of its own) ends a
# search with BadWindow: then it searches again.
search_main() {
    local found
    for _ in 1 2 3 4 5; do
        found=$(xdotool search "$@" --name "$caption" 2>"$log/xdotool")
        grep -q BadWindow "$log/xdotool" || break
    done
    [ -n "$found" ] && echo "$found"
}
windows_of_quillon() { search_main; }
on_screen() { search_main --onlyvisible >/dev/null; }
# Prints the main window once it is on the screen, within SECONDS: xdotool
# waits for it itself (--sync), timeout is its deadline.
shown_window() {
    local deadline=$((SECONDS + $1))
    while [ "$SECONDS" -lt "$deadline" ]; do
        timeout "$((deadline - SECONDS))" xdotool search --sync --onlyvisible --name "$caption" \
            2>"$log/xdotool" | head -n1
        grep -q BadWindow "$log/xdotool" || break
    done
}
# Minimised, the window goes into the tray: off the screen, iconic or (once
# the program has hidden it) withdrawn.
wait_until_minimised() { timeout "$1" xdotool windowminimize --sync "$window" 2>/dev/null && ! on_screen; }
all_windows() {
    xdotool search --name . 2>/dev/null | while read -r w; do printf '[%s] ' "$(xdotool getwindowname "$w")"; done
}
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# Waits up to SECONDS for a window manager to take the display, told by the
# root window's properties as they change.
wait_for_window_manager() {
    local deadline=$((SECONDS + $1)) line found=1
    coproc spy { exec xprop -root -spy 2>/dev/null; }
    while [ "$SECONDS" -lt "$deadline" ] && IFS= read -r -t "$((deadline - SECONDS))" line <&"${spy[0]}"; do
        case $line in _NET_SUPPORTING_WM_CHECK*'window id'*) found=0 && break ;; esac
    done
    kill "$spy_PID" 2>/dev/null
    return $found
}

if ! wm_running && command -v openbox >/dev/null; then
    openbox --sm-disable >"$log/openbox" 2>&1 &
    window_manager=$!
    if wait_for_window_manager 10; then
        echo PASS
    else
        echo "FAIL: openbox did not take the display within 10 s: $(cat "$log/openbox")"
    fi
fi

# A Wine session started without this display would keep its windows off it;
# and instances killed with the last session leave their lock behind.
wineserver -k 2>/dev/null
wineserver --wait 2>/dev/null
rm -rf "$(winepath -u "$(wine cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')")/Quillon"
WINEPATH= wine "$portable/quillon.exe" >"$log/first" 2>&1 &
first=$!
started=$SECONDS
window=$(shown_window 60)
description="the window ' Quillon' was not on the screen after $((SECONDS - started)) s; windows: $(all_windows) $(cat "$log/xdotool" "$log/first")"
check test -n "$window"

if wm_running; then
    description="the window was still on the screen 10 s after the window manager was asked to minimise it"
    check wait_until_minimised 10
else
    echo "no window manager on the display and no openbox: the window is not minimised"
fi
status=0
timeout 30 env WINEPATH= wine "$portable/quillon.exe" >"$log/second" 2>&1 || status=$?
description="the second start ended with status $status: $(cat "$log/second")"
check test "$status" = 0
description="the first instance ended with the second start"
check kill -0 "$first"
started=$SECONDS
shown=$(shown_window 10)
description="the window was not on the screen again $((SECONDS - started)) s after the second start; windows: $(all_windows) $(cat "$log/xdotool")"
check test -n "$shown"
description="a second start left $(windows_of_quillon | wc -l) windows: $(all_windows)"
check test "$(windows_of_quillon | wc -l)" = 1
kill "$first" 2>/dev/null
# Gone for good, with its hold on the X clipboard, before the next session.
wineserver -k 2>/dev/null
wineserver --wait 2>/dev/null
wait "$first" 2>/dev/null

# Qt Test programs on the Windows platform: the round trip of paste, drop and
# Extract, and what Windows itself holds and shows.
for program in ui/main_window/main_window_round_trip_test windows/windows_clipboard_test; do
    QUILLON_QT_PLATFORM=windows timeout 300 bash "$here/run_qt_test.sh" "$build/tests/$program.exe" \
        >"$log/qt_test" 2>&1
    status=$?
    if [ "$status" = 124 ]; then
        description="$(basename "$program") on the Windows platform did not end within 300 s; its log ends: $(tail -n 5 "$log/qt_test")"
    else
        description="$(basename "$program") on the Windows platform ended with status $status: $(grep -E 'FAIL|Loc|Actual|Expected' "$log/qt_test" || tail -n 5 "$log/qt_test")"
    fi
    check test "$status" = 0
done
