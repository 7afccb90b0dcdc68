# Sourced: the Wine environment that the Windows build's programs run in.
# A prefix of the build tree's own (runs of two trees never share a
# wineserver, nor kill each other's), no Mono or Gecko installer prompts,
# UTF-8 arguments, and the DLL folders of ICU, Qt and the MinGW runtime on
# the Windows PATH.
windows_path() { echo "Z:${1//\//\\}"; }

quillon_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
quillon_deps=${QUILLON_WINDOWS_DEPS:-$("$quillon_root/scripts/windows-deps.sh" --print)}
quillon_gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
export WINEPREFIX=${QUILLON_WINEPREFIX:-$quillon_root/build-win/wineprefix}
# QUILLON_WINEDEBUG lets a test keep some of Wine's messages.
export WINEDEBUG=${QUILLON_WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns arguments into UTF-16 by the locale: UTF-8 keeps every name.
# QUILLON_WINE_LOCALE=zh_CN.UTF-8 makes Wine a Chinese Windows (ANSI code
# page 936, as on the users' own machines); that locale is compiled into the
# build tree once, so the system's locales stay as they are.
quillon_locale=${QUILLON_WINE_LOCALE:-C.UTF-8}
if [ "$quillon_locale" != C.UTF-8 ]; then
    export LOCPATH=$quillon_root/build-win/locales
    if [ ! -d "$LOCPATH/$quillon_locale" ]; then
        mkdir -p "$LOCPATH"
        flock "$LOCPATH/.lock" sh -c '[ -d "$1/$2" ] || localedef -i "${2%%.*}" -f UTF-8 "$1/$2"' \
            sh "$LOCPATH" "$quillon_locale"
    fi
else
    unset LOCPATH
fi
# (The shell itself cannot take a locale from LOCPATH, and would say so.)
{ export LC_ALL=$quillon_locale; } 2>/dev/null
WINEPATH="$(windows_path "$quillon_deps/bin");$(windows_path "$quillon_gcc_runtime")"
export WINEPATH="$WINEPATH;$(windows_path /usr/x86_64-w64-mingw32/lib)"

# Starts the prefix's wineserver, unless one runs, with nothing of ours for
# its standard streams; it ends a minute after its last program. A server
# that the first program starts itself inherits that program's output pipe
# and keeps it open while it lives: whoever reads that pipe to its end (a
# test runner) waits for the server, which outlives every program after it.
start_wine_server() {
    mkdir -p "$WINEPREFIX"
    wineserver -p60 </dev/null >/dev/null 2>&1 || true
}
