#!/usr/bin/env bash
# The real window of the portable release on Wine's Windows platform, on the
# X display it is given: the window appears with its caption, a second start
# brings it forward and ends with status 0, leaving one window, and the round
# trip of paste, drop and Extract passes on that platform. Prints PASS or
# "FAIL: why" per check.
#   window_test.sh PORTABLE_DIR BUILD_WIN_DIR
set -uo pipefail
portable=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/wine-env.sh"
log=$(mktemp -d)
trap 'wineserver -k 2>/dev/null; rm -rf "$log"' EXIT

check() { if "$@"; then echo PASS; else echo "FAIL: $description"; fi; }
windows_of_quillon() { xdotool search --name '^ Quillon$' 2>/dev/null; }

# A Wine session started without this display would keep its windows off it;
# and instances killed with the last session leave their lock behind.
wineserver -k 2>/dev/null
wineserver --wait 2>/dev/null
rm -rf "$(winepath -u "$(wine cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')")/Quillon"
WINEPATH= wine "$portable/quillon.exe" >"$log/first" 2>&1 &
first=$!
window=""
for _ in $(seq 1 150); do
    window=$(windows_of_quillon | head -1)
    [ -n "$window" ] && break
    sleep 0.2
done
description="the window ' Quillon' did not appear; windows: $(xdotool search --name . 2>/dev/null |
    while read -r w; do printf '[%s] ' "$(xdotool getwindowname "$w")"; done) $(cat "$log/first")"
check test -n "$window"

xdotool windowminimize "$window" 2>/dev/null
status=0
timeout 30 env WINEPATH= wine "$portable/quillon.exe" >"$log/second" 2>&1 || status=$?
description="the second start ended with status $status: $(cat "$log/second")"
check test "$status" = 0
description="the first instance ended with the second start"
check kill -0 "$first"
description="a second start left $(windows_of_quillon | wc -l) windows"
check test "$(windows_of_quillon | wc -l)" = 1
kill "$first" 2>/dev/null
wineserver -k 2>/dev/null
wait "$first" 2>/dev/null

QUILLON_QT_PLATFORM=windows bash "$here/run_qt_test.sh" \
    "$build/tests/ui/main_window/main_window_round_trip_test.exe" >"$log/round_trip" 2>&1
status=$?
description="the round trip on the Windows platform: $(grep -E 'FAIL|Loc|Actual|Expected' "$log/round_trip")"
check test "$status" = 0
