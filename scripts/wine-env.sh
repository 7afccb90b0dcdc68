# Sourced: the Wine environment that the Windows build's programs run in.
# A private prefix beside the dependency cache, no Mono or Gecko installer
# prompts, UTF-8 arguments, and the DLL folders of ICU, Qt and the MinGW
# runtime on the Windows PATH.
windows_path() { echo "Z:${1//\//\\}"; }

quillon_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
quillon_deps=$("$quillon_root/scripts/windows-deps.sh" --print)
quillon_gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
export WINEPREFIX=${QUILLON_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quillon/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns arguments into UTF-16 by the locale: UTF-8 keeps every name.
export LC_ALL=C.UTF-8
WINEPATH="$(windows_path "$quillon_deps/bin");$(windows_path "$quillon_gcc_runtime")"
export WINEPATH="$WINEPATH;$(windows_path /usr/x86_64-w64-mingw32/lib)"
