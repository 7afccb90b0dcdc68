#!/usr/bin/env bash
# quillon-extract.exe's messages on a console and off it, as on a Chinese
# Windows (code page 936): on a console a Chinese file name must read right,
# which only the console's wide-character call gives; a pipe or a file gets
# the message's UTF-8 bytes. Wine makes a console of a terminal, so the
# program runs on one made by script(1), whose bytes Wine writes in the
# locale's UTF-8.
#   console_test.sh QUILLON_EXTRACT_EXE
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export QUILLON_WINE_LOCALE=zh_CN.UTF-8
source "$(dirname "$0")/../../scripts/wine-env.sh"
start_wine_server
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { failures=$((failures + 1)); echo "FAIL: $*"; }

missing=缺少的公式.txt
expected="quillon-extract: cannot read '$missing': No such file or directory"

# What a terminal shows: Wine's console moves the cursor over blanks
# instead of writing them, and hides and shows it around each write.
shown() {
    perl -pe 's/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\e\[[?0-9;]*[A-Za-z]//g; s/\e\][^\a]*\a//g; s/\r//g'
}

# On a console: the message arrives through the console as characters.
# script(1) gives the program a terminal for all three streams; its status
# comes back through the file named last.
timeout 120 script -qec "wine '$program' --target 'R:A;' '$missing'; echo \$? >status" /dev/null \
    </dev/null >terminal.raw 2>&1 || true
if ! shown <terminal.raw | grep -qxF "$expected"; then
    fail "on a console the message reads: $(shown <terminal.raw | grep quillon-extract || echo '(none)')"
fi
[ "$(cat status 2>/dev/null)" = 1 ] || fail "on a console the status is $(cat status 2>/dev/null || echo none), not 1"

# Off the console: the same message as UTF-8 bytes to a pipe and to a file.
status=0
wine "$program" --target 'R:A;' "$missing" </dev/null 2>&1 >/dev/null | cat >piped.txt || true
wine "$program" --target 'R:A;' "$missing" </dev/null 2>file.txt >/dev/null || status=$?
for taken in piped.txt file.txt; do
    [ "$(cat "$taken")" = "$expected" ] || fail "$taken holds: $(cat "$taken")"
done
[ "$status" = 1 ] || fail "with messages to a file the status is $status, not 1"

if [ "$failures" != 0 ]; then
    exit 1
fi
echo "console_test.sh: messages read right on a console, a pipe and a file"
