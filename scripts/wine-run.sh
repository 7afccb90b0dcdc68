#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in the project's Wine
# environment: the emulator CTest puts before every Windows test program.
# A program that ends badly may not have flushed a line of its output, so
# its status is said here (Wine passes on the low byte of the Windows
# status: 5 for an access violation, C0000005; 35 hex for a missing DLL).
source "$(dirname "$0")/wine-env.sh"
start_wine_server
wine "$@"
status=$?
if [ "$status" != 0 ]; then
    printf 'wine-run.sh: %s ended with status %d (%X)\n' "$1" "$status" "$status" >&2
fi
exit $status
