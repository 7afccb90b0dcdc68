#!/usr/bin/env bash
# Builds the Debian package from the build and checks its control fields,
# its files, and that Debian's own checker finds nothing to say about it.
#   deb_test.sh BUILD_DIR VERSION WITH_GUI(ON|OFF)
set -euo pipefail
source "$(dirname "$0")/common.sh"

build_dir=$1 version=$2 with_gui=$3
need_tools cpack dpkg-deb dpkg-shlibdeps lintian

make_scratch
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$SCRATCH" >"$SCRATCH/cpack.log" 2>&1 ||
    { cat "$SCRATCH/cpack.log" >&2; fail "cpack -G DEB failed (is everything built?)"; }
shopt -s nullglob
debs=("$SCRATCH"/quillon_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one quillon_*.deb, found: ${debs[*]:-none}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "quillon_${version}_${arch}.deb" ] ||
    fail "the package file is $(basename "$deb"), not quillon_${version}_${arch}.deb"

field() { dpkg-deb -f "$deb" "$1"; }
# Whether a relation field names a package whose name starts with PREFIX
# (libicu for libicu72), in any alternative.
names_package() {
    local relations=$1 prefix=$2 relation
    local IFS=',|'
    for relation in $relations; do
        IFS=" " read -r relation _ <<<"$relation"
        [[ $relation == "$prefix"* ]] && return 0
    done
    return 1
}
[ "$(field Package)" = quillon ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the build is $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "the package has no Maintainer"

# Depends comes from the library scan: libc and ICU for the extractor, Qt
# for the window.
depends=$(field Depends)
wanted_depends=(libc6 libicu libstdc++6)
[ "$with_gui" = ON ] && wanted_depends+=(libqt6widgets6 libqt6gui6 libqt6network6)
for package in "${wanted_depends[@]}"; do
    names_package "$depends" "$package" || fail "Depends lacks $package: $depends"
done
# Versioned by the scan, not a bare hand-written list.
grep -qE 'libc6 \(>= [0-9]' <<<"$depends" || fail "Depends is not from the library scan: $depends"

files=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
wanted_files=(
    ./usr/bin/quillon-extract
    ./usr/share/man/man1/quillon-extract.1.gz
    ./usr/share/doc/quillon/copyright
    ./usr/share/doc/quillon/changelog.gz
)
if [ "$with_gui" = ON ]; then
    recommends=$(field Recommends)
    names_package "$recommends" fonts-wqy-microhei || fail "Recommends lacks a CJK font: '$recommends'"
    wanted_files+=(
        ./usr/bin/quillon
        ./usr/share/applications/quillon.desktop
        ./usr/share/icons/hicolor/48x48/apps/quillon.png
        ./usr/share/icons/hicolor/scalable/apps/quillon.svg
        ./usr/share/man/man1/quillon.1.gz
    )
fi
for file in "${wanted_files[@]}"; do
    grep -qxF "$file" <<<"$files" || fail "the package lacks $file"
done
if [ "$with_gui" = ON ]; then
    grep -qE '^\./usr/share/metainfo/[^/]+\.metainfo\.xml$' <<<"$files" ||
        fail "the package lacks its AppStream entry in /usr/share/metainfo"
fi
# Nothing outside /usr: dpkg would refuse or clash with other packages.
if grep -vE '^\./(usr/.*)?$' <<<"$files" | grep -q .; then
    fail "the package holds files outside /usr: $(grep -vE '^\./(usr/.*)?$' <<<"$files")"
fi

# Every tag at every level, pedantic ones included, fails the test: the
# package was clean when this was written, so anything new is a regression.
lintian_log=$SCRATCH/lintian.log
if ! lintian --pedantic --info --tag-display-limit 0 \
    --fail-on error,warning,info,pedantic "$deb" >"$lintian_log" 2>&1; then
    cat "$lintian_log" >&2
    fail "lintian has complaints about $(basename "$deb")"
fi
echo "$(basename "$deb"): Depends: $depends; lintian: clean"
