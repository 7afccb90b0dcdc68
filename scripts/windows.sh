#!/usr/bin/env bash
# Cross-builds Quillon for 64-bit Windows with MinGW-w64 and runs or packages
# it with Wine. The first run builds ICU and Qt from Debian's sources into a
# cache outside the clone (scripts/windows-deps.sh).
#   scripts/windows.sh build      the programs and the tests, in build-win/
#   scripts/windows.sh test       build, then the Windows suite under Wine
#   scripts/windows.sh package    build, then build-win/quillon-VERSION-win64.zip
#                                 and build-win/quillon-VERSION-setup.exe
#   scripts/windows.sh run [ARG…] build, then start quillon.exe under Wine
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
action=${1:-package}
[ $# -gt 0 ] && shift
source scripts/steps.sh

step "packages for the Windows build (scripts/bootstrap.sh windows)"
scripts/bootstrap.sh windows
step "ICU and Qt for Windows (scripts/windows-deps.sh)"
deps=$(scripts/windows-deps.sh)
export QUILLON_WINDOWS_DEPS=$deps
build=$root/build-win
triplet=x86_64-w64-mingw32

source scripts/wine-env.sh
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    step "a Wine prefix in $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
    wineserver --wait || true
fi

configure_and_build() {
    step "configuring and building build-win/ (cmake --preset windows)"
    cmake --preset windows >/dev/null
    build "$build"
}

# The DLLs a set of programs and plugins load, found in the dependency and
# compiler folders; Windows' own DLLs are not among them and are skipped.
dll_closure() {
    local -A seen=()
    local queue=("$@") file dll found dir
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        for dll in $($triplet-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            [ -n "${seen[${dll,,}]:-}" ] && continue
            seen[${dll,,}]=1
            for dir in "$deps/bin" "$quillon_gcc_runtime" "/usr/$triplet/lib"; do
                found=$dir/$dll
                if [ -f "$found" ]; then
                    echo "$found"
                    queue+=("$found")
                    break
                fi
            done
        done
    done
}

package() {
    local version stage name
    version=$(sed -n 's/^project(Quillon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    name=quillon-$version-win64
    stage=$build/stage/$name
    rm -rf "$build/stage" && mkdir -p "$stage/platforms" "$stage/styles"
    cp "$build/app/quillon.exe" "$build/app/quillon-extract.exe" "$stage/"
    # The native platform, and the style that draws Windows' own controls.
    cp "$deps/plugins/platforms/qwindows.dll" "$stage/platforms/"
    cp "$deps/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
    dll_closure "$stage"/*.exe "$stage"/platforms/*.dll "$stage"/styles/*.dll |
        sort -u | xargs -r cp -t "$stage/"
    # Symbols stay in the build; the release carries code only.
    find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec $triplet-strip --strip-unneeded {} +
    cp samples/ma_cross.txt samples/ma_cross.target samples/ma_cross_whole.txt samples/signals.txt "$stage/"
    # The licences of what the release carries: Quillon's, and Debian's
    # copyright records of the very packages its DLLs were built from.
    mkdir -p "$stage/licenses"
    cp LICENSE "$stage/licenses/Quillon.txt"
    cp /usr/share/doc/libqt6core6/copyright "$stage/licenses/Qt.txt"
    cp /usr/share/doc/libicu72/copyright "$stage/licenses/ICU.txt"
    cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$stage/licenses/GCC-runtime.txt"
    cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/MinGW-w64.txt"
    # The records point to the full licence texts in Debian's
    # /usr/share/common-licenses, which a Windows machine does not have.
    mkdir -p "$stage/licenses/common-licenses"
    local text
    for text in $(grep -ho '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' "$stage"/licenses/*.txt |
        sort -u); do
        cp -L "$text" "$stage/licenses/common-licenses/$(basename "$text").txt"
    done
    # The uninstaller removes exactly the files of the release.
    (cd "$stage" && find . -type f | sed 's|^\./||; s|/|\\|g; s|.*|    Delete "$INSTDIR\\&"|' &&
        find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|    RMDir "$INSTDIR\\&"|') \
        >"$build/stage/uninstall-files.nsh"
    rm -f "$build/$name.zip"
    # The zip is written while makensis compresses the installer.
    (cd "$build/stage" && cmake -E tar cf "$build/$name.zip" --format=zip "$name") &
    local zipping=$! made=0
    makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
        -DOUTFILE="$build/quillon-$version-setup.exe" -DICON="$root/packaging/windows/quillon.ico" \
        packaging/windows/quillon.nsi || made=$?
    wait "$zipping" || made=$?
    [ "$made" = 0 ] || return "$made"
    echo "$build/$name.zip"
    echo "$build/quillon-$version-setup.exe"
}

mkdir -p "$build"
case "$action" in
    build) configure_and_build ;;
    test)
        configure_and_build
        # The installer's LZMA compression keeps one core busy for most of a
        # minute; it runs beside the suites, which wait on Wine as much as
        # they compute. A failed suite still waits for it, leaving nothing behind.
        step "the zip and the installer, beside the Windows suites ($build/package.log)"
        package >"$build/package.log" 2>&1 &
        packaging=$!
        suites=0
        step "Windows test suite under Wine (ctest --preset windows)"
        ctest --preset windows -j "$(nproc)" --timeout 300 || suites=$?
        if [ "$suites" = 0 ]; then
            step "Windows tests that meet the platform, as on a Chinese Windows (zh_CN.UTF-8, ANSI code page 936)"
            QUILLON_WINE_LOCALE=zh_CN.UTF-8 ctest --preset windows -L platform -j "$(nproc)" --timeout 300 ||
                suites=$?
        fi
        step "waiting for the zip and the installer"
        if ! wait "$packaging"; then
            echo "The zip or the installer failed ($build/package.log):" >&2
            tail -30 "$build/package.log" >&2
            exit 1
        fi
        [ "$suites" = 0 ] || exit "$suites"
        step "the Windows release under Wine (tests/windows/release_test.sh)"
        bash tests/windows/release_test.sh \
            "$build" "$root/build/app/quillon-extract"
        ;;
    package) configure_and_build && package ;;
    run) configure_and_build && exec wine "$build/app/quillon.exe" "$@" ;;
    *) echo "usage: $0 build|test|package|run" >&2; exit 2 ;;
esac
