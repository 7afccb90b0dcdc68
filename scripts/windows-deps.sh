#!/usr/bin/env bash
# Cross-builds ICU and Qt's qtbase for 64-bit Windows from Debian's own source
# packages, once, into a cache outside the clone, and prints the prefix.
#   scripts/windows-deps.sh            build when missing, print the prefix
#   scripts/windows-deps.sh --print    print the prefix only
# The versions are the ones the system's apt offers (those of the Linux Qt
# whose moc, rcc and uic the cross build runs), and the cache key holds them
# and a hash of the recipe below, so a new version or a changed recipe
# builds a new prefix beside the old one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/steps.sh

# The source package's version of what apt offers for a binary package:
# the installed one (dpkg knows it at once), or the one apt would install.
offered_source_version() {
    local package=$1 version source
    version=$(dpkg-query -W -f='${db:Status-Status} ${source:Version}' "$package" 2>/dev/null |
        sed -n 's/^installed //p')
    if [ -n "$version" ]; then
        echo "$version"
        return
    fi
    version=$(apt-cache policy "$package" 2>/dev/null | sed -n 's/^ *Candidate: //p')
    if [ -z "$version" ] || [ "$version" = "(none)" ]; then
        echo "apt offers no $package; run 'apt-get update' (scripts/bootstrap.sh windows does)" >&2
        return 1
    fi
    # "Source: icu (72.1-3)" when the binary's version differs from the source's.
    source=$(apt-cache show "$package=$version" 2>/dev/null | sed -n 's/^Source: [^ ]* (\(.*\))$/\1/p' | head -1)
    echo "${source:-$version}"
}

icu_version=$(offered_source_version libicu-dev)
qt_version=$(offered_source_version qt6-base-dev)
triplet=x86_64-w64-mingw32
jobs=$(nproc)

build_icu() {
    local src=$1 work=$2 prefix=$3
    # The cross build runs the data tools of a native build of the same tree.
    local features=(--disable-tests --disable-samples --disable-extras --disable-icuio
        --disable-layoutex)
    mkdir -p "$work/icu-native" "$work/icu-cross"
    (cd "$work/icu-native" &&
        "$src/source/configure" "${features[@]}" &&
        make -j "$jobs") >"$work/icu-native.log" 2>&1 ||
        { tail -40 "$work/icu-native.log"; return 1; }
    (cd "$work/icu-cross" &&
        CC=$triplet-gcc-posix CXX=$triplet-g++-posix CFLAGS=-O2 CXXFLAGS="-O2 -std=c++17" \
        "$src/source/configure" --host=$triplet --with-cross-build="$work/icu-native" \
            --prefix="$prefix" --enable-shared --disable-static --disable-tools "${features[@]}" &&
        make -j "$jobs" && make install) >"$work/icu-cross.log" 2>&1 ||
        { tail -40 "$work/icu-cross.log"; return 1; }
}

build_qt() {
    local src=$1 work=$2 prefix=$3
    # The +dfsg tarball lacks wintab (no tablet events); the 6.4 Windows
    # platform plugin does not build with OpenGL off, so OpenGL stays.
    cmake -S "$src" -B "$work/qtbase" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DQUILLON_WINDOWS_DEPS="$prefix" \
        -DCMAKE_CROSSCOMPILING_EMULATOR= \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DBUILD_SHARED_LIBS=ON \
        -DICU_ROOT="$prefix" -DFEATURE_icu=ON \
        -DFEATURE_tabletevent=OFF \
        -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_xml=OFF -DFEATURE_dbus=OFF -DFEATURE_openssl=OFF \
        -DFEATURE_vulkan=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_doubleconversion=OFF >"$work/qt-configure.log" 2>&1 ||
        { tail -40 "$work/qt-configure.log"; return 1; }
    cmake --build "$work/qtbase" -j "$jobs" >"$work/qt-build.log" 2>&1 ||
        { grep -m 20 -B 2 -A 8 'error' "$work/qt-build.log"; return 1; }
    cmake --install "$work/qtbase" >/dev/null
}

recipe_hash=$( { declare -f build_icu build_qt; cat cmake/mingw-w64-x86_64.cmake; } |
    sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillon/windows-deps
prefix_of() { echo "$cache/icu-${icu_version}_qt-${qt_version}_$recipe_hash"; }
prefix=$(prefix_of)

if [ "${1:-}" = --print ] || [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
# One build at a time; a second caller waits and then finds it done.
mkdir -p "$cache"
exec 9>"$cache/.lock"
if ! flock -n 9; then
    step "waiting for another build of the Windows dependencies ($cache/.lock)" >&2
    flock 9
fi
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

step "building ICU $icu_version and Qt $qt_version for Windows into $prefix" \
    "(once; about an hour of CPU time: under 10 minutes on 15 cores, half an hour or more on 2)" >&2
work=$cache/work-$recipe_hash
rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts"

# deb-src entries for the mirrors apt already uses, in a private apt state so
# the system's own configuration stays as it is.
{
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && sed 's/^Types:.*/Types: deb-src/' "$file" && echo
    done
} >"$work/apt/src.sources"
cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n 's/^deb \(.*\)/deb-src \1/p' >"$work/apt/src.list" || true
apt_options=(-o Dir::Etc::SourceList="$work/apt/src.list" -o Dir::Etc::SourceParts="$work/apt/parts"
    -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
    -o APT::Sandbox::User=root -qq)
cp "$work/apt/src.sources" "$work/apt/parts/"
step "downloading the sources of icu and qt6-base" >&2
apt-get "${apt_options[@]}" update

# The version asked for, when the source index offers it; otherwise the
# newest it offers (the system's package lists are older than the mirror's),
# and the cache key follows.
source_version() {
    local name=$1 wanted=$2 offered
    offered=$(apt-cache "${apt_options[@]}" showsrc "$name" | sed -n 's/^Version: //p')
    if grep -qxF "$wanted" <<<"$offered"; then
        echo "$wanted"
        return
    fi
    local newest="" version
    for version in $offered; do
        if [ -z "$newest" ] || dpkg --compare-versions "$version" gt "$newest"; then
            newest=$version
        fi
    done
    [ -n "$newest" ] || { echo "no source package $name is offered by $work/apt" >&2; return 1; }
    echo "apt offers $name $wanted, its sources $newest: building $newest" >&2
    echo "$newest"
}
icu_version=$(source_version icu "$icu_version")
qt_version=$(source_version qt6-base "$qt_version")
if [ "$prefix" != "$(prefix_of)" ]; then
    prefix=$(prefix_of)
    if [ -f "$prefix/.complete" ]; then
        rm -rf "$work"
        echo "$prefix"
        exit 0
    fi
fi
rm -rf "$prefix"
(cd "$work" && apt-get "${apt_options[@]}" source --download-only \
    "icu=$icu_version" "qt6-base=$qt_version" >/dev/null)
(cd "$work" && dpkg-source -x --no-check icu_*.dsc icu &&
    dpkg-source -x --no-check qt6-base_*.dsc qtbase) >"$work/unpack.log" 2>&1 ||
    { tail -20 "$work/unpack.log"; exit 1; }

mkdir -p "$prefix"
step "ICU: the native data tools, then the Windows libraries (log: $work/icu-*.log)" >&2
build_icu "$work/icu" "$work" "$prefix"
step "Qt: configure, then build (log: $work/qt-build.log)" >&2
# Ninja's progress lines, read from the log as the build writes it.
: >"$work/qt-build.log"
# It ends with this script at the latest, and holds no lock.
tail -n +1 -F --pid=$$ "$work/qt-build.log" 2>/dev/null | build_progress "Qt for Windows" >&2 9>&- &
progress=$!
build_qt "$work/qtbase" "$work" "$prefix"
kill "$progress" 2>/dev/null || true
touch "$prefix/.complete"
rm -rf "$work"
step "the Windows dependencies are ready" >&2
echo "$prefix"
