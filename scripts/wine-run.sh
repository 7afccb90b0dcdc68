#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in the project's Wine
# environment: the emulator CTest puts before every Windows test program.
source "$(dirname "$0")/wine-env.sh"
start_wine_server
exec wine "$@"
