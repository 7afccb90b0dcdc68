#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that what a desktop and
# a user need is there and works without the build tree.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION WITH_GUI(ON|OFF)
set -euo pipefail
source "$(dirname "$0")/common.sh"

build_dir=$1 source_dir=$2 version=$3 with_gui=$4
need_tools desktop-file-validate appstreamcli groff man readelf file

make_scratch
prefix=$SCRATCH/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$SCRATCH/install.log" ||
    { cat "$SCRATCH/install.log" >&2; fail "cmake --install failed (is everything built?)"; }

expected=(bin/quillon-extract share/man/man1/quillon-extract.1)
if [ "$with_gui" = ON ]; then
    expected+=(
        bin/quillon
        share/applications/quillon.desktop
        share/icons/hicolor/48x48/apps/quillon.png
        share/icons/hicolor/scalable/apps/quillon.svg
        share/man/man1/quillon.1
    )
fi
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for program in "$prefix"/bin/*; do
    [ -x "$program" ] || fail "${program#"$prefix"/} is not executable"
    # A run path into the build tree would work here and break once the
    # build directory is gone.
    if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF "$build_dir"; then
        fail "${program#"$prefix"/} still looks for libraries in the build tree"
    fi
done

# The installed program answers without anything from the build tree.
extract=$prefix/bin/quillon-extract
help_text=$("$extract" --help) || fail "quillon-extract --help exits with status $?"
grep -q '^Usage: quillon-extract' <<<"$help_text" || fail "quillon-extract --help shows no usage"
version_text=$("$extract" --version) || fail "quillon-extract --version exits with status $?"
[ "$version_text" = "quillon-extract $version" ] ||
    fail "quillon-extract --version says '$version_text', the build is $version"
result=$(cd "$SCRATCH" && "$extract" --target-file "$source_dir/samples/ma_cross.target" \
    "$source_dir/samples/ma_cross.txt") || fail "quillon-extract on the sample exits with status $?"
grep -q '^SIG:IF(DIFF>0,1,0);' <<<"$result" || fail "quillon-extract on the sample lost its target: $result"

# Manual pages: no roff warnings, and man renders them with a NAME line
# that whatis and apropos can index.
for page in "$prefix"/share/man/man1/*.1; do
    name=$(basename "$page" .1)
    warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
    [ -z "$warnings" ] || fail "$name.1 has roff warnings: $warnings"
    rendered=$(MANWIDTH=80 man -l "$page" 2>&1) || fail "man cannot show $name.1"
    grep -qE "^ +$name +- " <<<"$rendered" || fail "$name.1 has no 'NAME' line for $name"
    grep -qF "Quillon $version" <<<"$rendered" || fail "$name.1 does not carry version $version"
done
grep -qF -- '--target-file' <<<"$(man -l "$prefix/share/man/man1/quillon-extract.1" 2>/dev/null)" ||
    fail "quillon-extract.1 does not describe --target-file"

[ "$with_gui" = ON ] || exit 0

entry=$prefix/share/applications/quillon.desktop
desktop-file-validate "$entry" || fail "quillon.desktop does not validate"
# Exec and Icon must name what was installed, or the menu shows an entry
# that starts nothing or has no picture.
exec_line=$(desktop_key "$entry" Exec)
[ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
icon=$(desktop_key "$entry" Icon)
[ -f "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "Icon=$icon has no 48x48 picture"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon has no scalable picture"

# The software centres' entry: valid, and naming the menu entry it belongs to.
shopt -s nullglob
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] || fail "expected one AppStream entry in share/metainfo, found: ${metainfo[*]:-none}"
appstreamcli validate --no-net --pedantic "${metainfo[0]}" >"$SCRATCH/appstream.log" 2>&1 ||
    { cat "$SCRATCH/appstream.log" >&2; fail "$(basename "${metainfo[0]}") does not validate"; }
grep -qF "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "${metainfo[0]}" ||
    fail "the AppStream entry does not name $(basename "$entry")"
grep -qF "<release version=\"$version\"" "${metainfo[0]}" ||
    fail "the AppStream entry has no release $version"

# Each bitmap must be the size of the folder it sits in.
for png in "$prefix"/share/icons/hicolor/*x*/apps/*.png; do
    folder=$(basename "$(dirname "$(dirname "$png")")")
    file -b "$png" | grep -qF "PNG image data, ${folder/x/ x }," ||
        fail "${png#"$prefix"/} is not a ${folder} PNG: $(file -b "$png")"
done
file -b "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" | grep -q 'SVG' ||
    fail "the scalable icon is not an SVG picture"
echo "installed into $prefix: ${expected[*]}"
