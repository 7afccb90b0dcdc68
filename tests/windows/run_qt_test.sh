#!/usr/bin/env bash
# Runs one Qt Test program under Wine and prints its log. Wine hands no QT_*
# variable on from Linux, so cmd sets the platform for the program (offscreen
# unless QUILLON_QT_PLATFORM names another); and Qt Test sends its log to the
# debugger when it finds no console, so the log goes to a file.
#   run_qt_test.sh PROGRAM.exe [test function…]
set -uo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
program=$1
shift
log=$(mktemp --suffix=.txt)
trap 'rm -f "$log"' EXIT
start_wine_server
wine cmd /c "set QT_QPA_PLATFORM=${QUILLON_QT_PLATFORM:-offscreen}&& $(windows_path "$program")" \
    -o "$(windows_path "$log"),txt" "$@"
status=$?
cat "$log"
exit $status
