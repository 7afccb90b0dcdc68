#!/usr/bin/env bash
# Runs one Qt Test program under Wine, its log on standard output as it is
# written, so that a program that hangs shows where. Wine hands no QT_*
# variable on from Linux, so cmd sets them for the program: the platform
# (offscreen unless QUILLON_QT_PLATFORM names another), and the log to the
# standard streams, which Qt Test would send to the debugger instead when it
# finds no console.
#   run_qt_test.sh PROGRAM.exe [test function…]
set -uo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
program=$1
shift
start_wine_server
# (Without the carriage returns of Windows' line ends, and line by line: a
# filter writing into a pipe keeps what it has until it ends, and a program
# stopped at its time limit would show nothing.)
wine cmd /c "set QT_QPA_PLATFORM=${QUILLON_QT_PLATFORM:-offscreen}&& set QT_FORCE_STDERR_LOGGING=1&& $(windows_path "$program")" \
    "$@" | sed -u 's/\r//g'
exit "${PIPESTATUS[0]}"
