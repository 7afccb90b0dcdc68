#!/usr/bin/env bash
# Installs the Debian packages Quillon needs that are not there yet.
#   scripts/bootstrap.sh run    what building and starting the tool needs
#   scripts/bootstrap.sh test   that, plus what the test suite needs
#   scripts/bootstrap.sh bench  that, plus GNU time for peak memory
#   scripts/bootstrap.sh load   stress-ng, which loads every core
#   scripts/bootstrap.sh windows    what the Windows cross build, its
#                                   dependencies' build and Wine need
# Quiet when everything is installed; 'apt-get update' only when something
# is missing; sudo when not root.
set -euo pipefail

# The presets build with Ninja and link with lld.
run_packages=(
    cmake g++ make ninja-build lld pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-wayland libgl-dev libxcb1-dev
    libicu-dev nlohmann-json3-dev
    libgtest-dev libbenchmark-dev
    fonts-wqy-microhei
)
# The real-window tests run an X server with a window manager and a tray;
# the packaging tests check the install, the package and its entries;
# Graphviz checks the formula graphs quillon-extract --graph writes.
test_packages=(
    xvfb openbox trayer xdotool x11-utils
    clang libclang-rt-14-dev
    desktop-file-utils appstream dpkg-dev file groff-base man-db lintian
    graphviz
)
bench_packages=(time)
# scripts/repeat-tests.sh --load keeps every core busy with it.
load_packages=(stress-ng)
# The host tools of Qt (moc, rcc, uic) come from the Linux packages above;
# ICU and Qt for Windows are built from Debian's sources (dpkg-source).
windows_packages=(
    cmake g++ make ninja-build pkg-config dpkg-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev nlohmann-json3-dev googletest
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 nsis xvfb xauth xdotool x11-utils jq fonts-wqy-microhei locales
)

case "${1:-run}" in
    run) wanted=("${run_packages[@]}") ;;
    test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
    bench) wanted=("${run_packages[@]}" "${bench_packages[@]}") ;;
    windows) wanted=("${windows_packages[@]}") ;;
    load) wanted=("${load_packages[@]}") ;;
    *) echo "usage: $0 run|test|bench|windows|load" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
# On the command line, not exported: sudo would reset the environment.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
