#!/usr/bin/env bash
# The Windows release as a user gets it, run under Wine and held against the
# Linux build:
#   1. the portable zip carries everything it loads: its quillon-extract.exe,
#      run with nothing but the zip's own DLLs, gives the Linux program's
#      bytes on the samples and on generated formulas (UTF-8 and GBK, CR LF
#      and LF, with and without a byte order mark, single and batch);
#   2. the installer installs silently for the current user with its
#      Start-menu entry and uninstall entry, the installed program works, and
#      the uninstaller takes it all away again;
#   3. the real window on the Windows platform under Xvfb (window_test.sh).
#   release_test.sh BUILD_WIN_DIR LINUX_QUILLON_EXTRACT
set -euo pipefail
build=$1
linux_extract=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
export QUILLON_WINEDEBUG=-all,err+all
source "$source_dir/scripts/wine-env.sh"
version=$(sed -n 's/^project(Quillon VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
work=$(mktemp -d)
session=$source_dir/tests/windows/wine_session.sh
trap 'bash "$session" stop; rm -rf "$work"' EXIT
# One Wine session holds each phase, as it holds the CTest suite: Wine's
# services start once per phase, not with whichever program comes first.
# Wine's own error messages stay on, so that a Windows program that exits
# without a word of its own still has its cause shown.
bash "$session" start
failures=0
checks=0

pass() { checks=$((checks + 1)); }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "FAIL: $*"; }

echo "== portable zip"
(cd "$work" && cmake -E tar xf "$build/quillon-$version-win64.zip")
portable=$work/quillon-$version-win64
for file in quillon.exe quillon-extract.exe platforms/qwindows.dll Qt6Core.dll icuuc72.dll \
    licenses/Quillon.txt licenses/Qt.txt licenses/ICU.txt; do
    [ -f "$portable/$file" ] && pass || fail "the zip lacks $file"
done
# Every full licence text a copyright record points to is in the release,
# since a Windows machine has no /usr/share/common-licenses.
licence_texts=0
while read -r text; do
    name=${text##*/}
    licence_texts=$((licence_texts + 1))
    copy=$portable/licenses/common-licenses/$name.txt
    [ -f "$copy" ] && cmp -s "$copy" "/usr/share/common-licenses/$name" && pass ||
        fail "the zip lacks the text of $name (licenses/common-licenses/$name.txt) that a record points to"
done < <(grep -ho "/usr/share/common-licenses/[^ ,;)'\"]*" "$portable"/licenses/*.txt | sed 's/\.*$//' | sort -u)
[ "$licence_texts" -gt 0 ] && pass || fail "no copyright record points to a licence text"

# True when neither text has line breaks all of one kind: the result then
# takes the platform's (LF on Linux, CR LF on Windows), the one difference
# allowed between the two builds.
takes_platform_breaks() {
    local file breaks
    for file in "$@"; do
        # x for CR LF, c for a lone CR, l for a lone LF.
        breaks=$(LC_ALL=C tr -dc '\r\n' <"$file" | LC_ALL=C sed -z 's/\r\n/x/g' | LC_ALL=C tr '\r\n' 'cl')
        [[ $breaks =~ ^(x+|c+|l+)$ ]] && return 1
    done
    return 0
}
# What each program said on standard error, for a failure's report.
say_errors() {
    local file
    for file in "$@"; do
        [ -s "$file" ] && { echo "  $(basename "$file" .err) said:"; head -c 2000 "$file" | sed 's/^/    /'; }
    done
    return 0
}
crlf_of() { LC_ALL=C sed -z 's/\r\n/\n/g; s/\n/\r\n/g' "$1"; }

# Runs the zip's quillon-extract.exe with only the zip's DLLs in reach.
windows_extract() { WINEPATH= wine "$portable/quillon-extract.exe" "$@"; }

# Cases: the samples, the fuzz seeds (target, NUL, source), and formulas
# made here from a small grammar, each as UTF-8 and GBK with CR LF and LF.
cases=$work/cases
mkdir -p "$cases"
cp "$source_dir/samples/ma_cross.txt" "$cases/sample.src"
cp "$source_dir/samples/ma_cross.target" "$cases/sample.tgt"
for seed in "$source_dir"/fuzz/corpus/extract_fuzzer/*.txt; do
    name=$(basename "$seed" .txt)
    awk 'BEGIN { RS = "\0" } NR == 1 { printf "%s", $0 }' "$seed" >"$cases/seed-$name.tgt"
    awk 'BEGIN { RS = "\0"; ORS = "" } NR > 1 { if (NR > 2) print "\0"; print }' "$seed" \
        >"$cases/seed-$name.src"
done
awk -v dir="$cases" 'BEGIN {
    srand(17)
    for (f = 0; f < 24; f++) {
        n = 4 + int(rand() * 10); text = ""
        if (rand() < 0.5) text = "INPUT:N(12,1,100,1),M(26,2,200,1),P(9,1,50,1);\r\n"
        for (i = 0; i < n; i++) {
            a = int(rand() * i); b = int(rand() * (i + 1)); r = rand()
            name = "V" i
            if (r < 0.15) text = text "IF V" a ">0 THEN " name ":=V" b "+N;\r\n"
            else if (r < 0.25) text = text "IF V" a ">1 THEN BEGIN\r\n\t" name ":=M;\r\nEND\r\nELSE " name ":=P;\r\n"
            else if (r < 0.35) text = text "FOR I=1 TO 5 DO BEGIN\r\n\t" name ":=V" a "+I;\r\nEND;\r\n"
            else if (r < 0.42) text = text "{均线 " i "}" name ":=MA(CLOSE,N)+V" a ";\r\n"
            else if (r < 0.5) text = text name "[1]:=REF(V" a ",1); // 注释\r\n"
            else text = text name ":=V" a "*" (i + 1) "+V" b ";\r\n"
        }
        target = "OUT:V" int(rand() * n) "+V" int(rand() * n) ";"
        printf "%s", text > (dir "/gen" f ".src")
        printf "%s", target > (dir "/gen" f ".tgt")
    }
}'
for src in "$cases"/*.src; do
    stem=${src%.src}
    tr -d '\r' <"$src" >"$stem-lf.src" && cp "$stem.tgt" "$stem-lf.tgt"
    if iconv -f UTF-8 -t GBK <"$src" >"$stem-gbk.src" 2>/dev/null &&
        iconv -f UTF-8 -t GBK <"$stem.tgt" >"$stem-gbk.tgt" 2>/dev/null; then
        :
    else
        rm -f "$stem-gbk.src" "$stem-gbk.tgt"
    fi
done
printf '\xEF\xBB\xBF' | cat - "$cases/sample.src" >"$cases/sample-bom.src"
cp "$cases/sample.tgt" "$cases/sample-bom.tgt"

# Every case, the batch, standard input, a file name and an argument outside
# the ANSI code page, and an output chosen by name: the Windows bytes must be
# the Linux bytes.
compare_with_linux() {
    batch=$work/batch.jsonl
    : >"$batch"
    for src in "$cases"/*.src; do
        stem=${src%.src}
        # The target given to the programs is UTF-8; the file is GBK or UTF-8.
        target_file=$stem.tgt
        [[ $stem == *-gbk ]] && target_file=${stem%-gbk}.tgt
        expected=$work/linux.out
        actual=$work/windows.out
        linux_status=0
        "$linux_extract" --target-file "$target_file" "$src" >"$expected" 2>"$work/linux.err" ||
            linux_status=$?
        windows_status=0
        windows_extract --target-file "$(windows_path "$target_file")" "$(windows_path "$src")" \
            >"$actual" 2>"$work/windows.err" || windows_status=$?
        if [ "$linux_status" != "$windows_status" ]; then
            fail "$(basename "$stem"): exit $windows_status on Windows, $linux_status on Linux"
            say_errors "$work/windows.err" "$work/linux.err"
        elif cmp -s "$expected" "$actual"; then
            pass
        elif takes_platform_breaks "$src" "$target_file" && cmp -s <(crlf_of "$expected") "$actual"; then
            pass
        else
            fail "$(basename "$stem"): the Windows bytes differ from the Linux bytes"
            cmp "$expected" "$actual" | head -1 || true
            say_errors "$work/windows.err" "$work/linux.err"
        fi
        if [[ $stem != *-gbk ]]; then
            printf '{"source": %s, "target": %s}\n' \
                "$(jq -Rs . <"$src")" "$(jq -Rs . <"$target_file")" >>"$batch"
        fi
    done
    "$linux_extract" --batch <"$batch" >"$work/linux-batch.out" || true
    windows_extract --batch <"$batch" >"$work/windows-batch.out" || true
    # Batch results of texts without a line-break style of their own come in
    # the platform's, so line breaks are left out of this comparison (the
    # single runs above hold them to the rule).
    if [ -s "$work/linux-batch.out" ] && cmp -s <(sed 's/\\r\\n/\\n/g' "$work/linux-batch.out") \
        <(sed 's/\\r\\n/\\n/g' "$work/windows-batch.out"); then
        pass
    else
        fail "--batch: the Windows lines differ from the Linux lines"
    fi
    # Standard input and output pass bytes untouched: no CR LF translation.
    windows_extract --target-file "$(windows_path "$cases/sample.tgt")" <"$cases/sample-lf.src" \
        >"$work/stdin.out"
    "$linux_extract" --target-file "$cases/sample.tgt" <"$cases/sample-lf.src" >"$work/stdin-linux.out"
    cmp -s "$work/stdin.out" "$work/stdin-linux.out" && pass || fail "standard input and output are not byte-exact"
    # A file name outside the ANSI code page.
    cp "$cases/sample.src" "$work/公式 ünï.txt"
    windows_extract --target-file "$(windows_path "$cases/sample.tgt")" "$(windows_path "$work/公式 ünï.txt")" \
        >"$work/unicode.out" 2>"$work/unicode.err" &&
        "$linux_extract" --target-file "$cases/sample.tgt" "$work/公式 ünï.txt" >"$work/unicode-linux.out" &&
        cmp -s "$work/unicode.out" "$work/unicode-linux.out" &&
        pass || fail "a file with a Unicode name is not read: $(cat "$work/unicode.err")"
    # An output chosen by name, on the shipped whole sample.
    windows_extract --output SIG "$(windows_path "$source_dir/samples/ma_cross_whole.txt")" >"$work/output.out" &&
        cmp -s "$work/output.out" "$source_dir/samples/ma_cross_sig.txt" &&
        pass || fail "--output SIG on samples/ma_cross_whole.txt"
    # The graph of an output named in Chinese: the same UTF-8 with LF.
    local five=$source_dir/tests/cli/graph/five_outputs.txt
    windows_extract --graph --output 连涨 "$(windows_path "$five")" >"$work/graph.out" &&
        "$linux_extract" --graph --output 连涨 "$five" >"$work/graph-linux.out" &&
        cmp -s "$work/graph.out" "$work/graph-linux.out" &&
        pass || fail "--graph --output 连涨: the Windows graph differs from the Linux graph"
    # An argument outside the ANSI code page: a target with a comment.
    local target='SIG:IF(DIFF>0,1,0); // 信号 ünï'
    windows_extract --target "$target" "$(windows_path "$cases/sample.src")" >"$work/argument.out" &&
        "$linux_extract" --target "$target" "$cases/sample.src" >"$work/argument-linux.out" &&
        cmp -s "$work/argument.out" "$work/argument-linux.out" &&
        pass || fail "a target argument with characters outside the ANSI code page"
    # Every output of the six-output sample: listed, two kept together by
    # their Chinese and Latin names, and one file each, with the same names
    # and bytes as on Linux.
    local signals=$source_dir/samples/signals.txt
    windows_extract --list-outputs "$(windows_path "$signals")" >"$work/list.out" &&
        "$linux_extract" --list-outputs "$signals" >"$work/list-linux.out" &&
        cmp -s "$work/list.out" "$work/list-linux.out" &&
        pass || fail "--list-outputs on samples/signals.txt"
    windows_extract --output 快线 --output CROSSUP "$(windows_path "$signals")" >"$work/outputs.out" &&
        "$linux_extract" --output 快线 --output CROSSUP "$signals" >"$work/outputs-linux.out" &&
        cmp -s "$work/outputs.out" "$work/outputs-linux.out" &&
        pass || fail "--output 快线 --output CROSSUP on samples/signals.txt"
    rm -rf "$work/each" "$work/each-linux"
    if windows_extract --each-output "$(windows_path "$work/each")" "$(windows_path "$signals")" \
        >/dev/null 2>&1 && "$linux_extract" --each-output "$work/each-linux" "$signals" >/dev/null 2>&1 &&
        diff -r "$work/each" "$work/each-linux" >/dev/null; then
        pass
    else
        fail "--each-output on samples/signals.txt: other files than on Linux"
    fi
    echo "compared $(ls "$cases"/*.src | wc -l) formulas, one batch of them, two names, a graph and every output of a sample"
}
compare_with_linux

# Again as on a Chinese Windows, where the ANSI code page is 936: a program
# that took its arguments or file names in that code page would lose ü and ï.
echo "== portable zip on a Chinese Windows (zh_CN.UTF-8)"
export QUILLON_WINE_LOCALE=zh_CN.UTF-8
source "$source_dir/scripts/wine-env.sh"
bash "$session" start
code_page=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null |
    sed -n 's/.*REG_SZ *//p' | tr -d '\r')
[ "$code_page" = 936 ] && pass || fail "the Chinese Wine session has ANSI code page '$code_page', not 936"
compare_with_linux
unset QUILLON_WINE_LOCALE
source "$source_dir/scripts/wine-env.sh"
bash "$session" start

echo "== installer"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon'
wine "$build/quillon-$version-setup.exe" /S /CurrentUser
location=$(wine reg query "$key" /v InstallLocation 2>/dev/null | sed -n 's/.*REG_SZ *//p' | tr -d '\r')
installed=$(winepath -u "${location:-C:\\nowhere}" 2>/dev/null)
if [ -x "$installed/quillon.exe" ] || [ -f "$installed/quillon.exe" ]; then
    pass
    WINEPATH= wine "$installed/quillon-extract.exe" --target-file "$(windows_path "$cases/sample.tgt")" \
        "$(windows_path "$cases/sample.src")" >"$work/installed.out"
    cmp -s "$work/installed.out" "$work/unicode-linux.out" && pass || fail "the installed program gives other bytes"
    diff -r "$portable/licenses" "$installed/licenses" >/dev/null && pass ||
        fail "the installed licences differ from the zip's: $(diff -rq "$portable/licenses" "$installed/licenses")"
else
    fail "the installer put no quillon.exe into $installed"
fi
wine reg query "$key" /v DisplayName 2>/dev/null | grep -q Quillon && pass || fail "no uninstall entry"
start_menu=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs")
ls "$start_menu" 2>/dev/null | grep -qE '^(Quillon|指标提取)\.lnk$' && pass || fail "no Start-menu entry in $start_menu"
# A crash leaves the program's lock in its folder in the temporary folder;
# the uninstaller takes it away, and the folder with it.
lock_folder=$(winepath -u "$(wine cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')\\Quillon")
mkdir -p "$lock_folder" && printf 'left by a crash\n' >"$lock_folder/Quillon-ABCD-1.lock"
# The uninstaller runs on from a copy of itself in the temporary folder.
wine "$installed/uninstall.exe" /S /CurrentUser
for _ in $(seq 1 150); do
    [ -e "$installed/quillon.exe" ] || [ -e "$lock_folder" ] || break
    sleep 0.2
done
[ ! -e "$installed/quillon.exe" ] && pass || fail "the uninstaller left quillon.exe"
[ ! -e "$lock_folder" ] && pass || fail "the uninstaller left $lock_folder: $(ls -A "$lock_folder")"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstaller left the uninstall entry" || pass

echo "== the real window"
xvfb-run -a -s "-screen 0 1280x800x24" \
    bash "$source_dir/tests/windows/window_test.sh" "$portable" "$build" >"$work/window.log" 2>&1 || true
while IFS= read -r line; do
    case $line in
        PASS) pass ;;
        FAIL*) fail "${line#FAIL: }" ;;
        *) echo "$line" ;;
    esac
done <"$work/window.log"
grep -q '^PASS' "$work/window.log" || fail "the window checks did not run"

echo "windows release: $((checks - failures)) passed, $failures failed"
[ "$failures" = 0 ]
