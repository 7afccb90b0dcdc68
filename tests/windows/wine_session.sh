#!/usr/bin/env bash
# Opens and closes the Wine session that the Windows test programs share
# (the fixture CTest runs before the first and after the last of them).
#   wine_session.sh start   a fresh wineserver, Wine's services, and a
#                           waiting program that keeps them up
#   wine_session.sh stop    ends the session and everything in it
# Wine ends its services whenever no program of the session is left, and the
# next program to come starts them again with its own standard streams: a
# test runner reading those streams then waits for the services, which stay
# while any other test runs. A program that waits for the whole session
# keeps the services those of the session, started here, with no test's
# streams.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
case "${1:-}" in
    start)
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        start_wine_server
        keeper=$WINEPREFIX/session.fifo
        rm -f "$keeper" && mkfifo "$keeper"
        # Opened for reading and writing, the pipe never ends: the waiting
        # program waits until the session is stopped, or an hour at most.
        setsid -f timeout 3600 wine cmd /c pause <>"$keeper" >/dev/null 2>&1
        # Returns once Wine's services are up.
        wine cmd /c exit </dev/null >/dev/null 2>&1
        ;;
    stop) wineserver -k 2>/dev/null || true ;;
    *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
