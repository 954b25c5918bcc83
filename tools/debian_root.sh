#!/usr/bin/env bash
# debian_root.sh -- makes a Debian root of one release with mmdebstrap, once, into a cache folder.
#
#   tools/debian_root.sh build bullseye DIR            Debian 11's compilers, make, and the headers of what SDL
#                                                      loads at run time: the portable build is made in it
#   tools/debian_root.sh desktop bullseye|trixie DIR   only what a desktop has: the X, Wayland, OpenGL, sound,
#                                                      udev and D-Bus client libraries, no -dev package
#
# Built in DIR.new and moved to DIR when complete; DIR/.skyhook-root names the kind, the release and the
# package list, and a root whose note differs is made again. Needs root (mmdebstrap's root mode).
set -euo pipefail

kind="${1:-}"
release="${2:-}"
usage="usage: $0 build bullseye DIR | $0 desktop bullseye|trixie DIR"
case "$kind $release" in
    "build bullseye" | "desktop bullseye" | "desktop trixie") ;;
    *) echo "$usage" >&2; exit 2 ;;
esac
root="$(realpath -m "${3:?$usage}")"

# What a desktop session of that release has installed for its programs, as packages.
case "$release" in
    bullseye) sound=(libasound2 libpulse0) ;;
    trixie) sound=(libasound2t64 libpulse0) ;;
esac
desktop=(libx11-6 libxext6 libxcursor1 libxi6 libxrandr2 libxss1 libxfixes3 libxkbcommon0 libwayland-client0
         libwayland-cursor0 libwayland-egl1 libdecor-0-0 libgl1 libegl1 libgl1-mesa-dri libudev1 libdbus-1-3
         "${sound[@]}")
# Debian 11 has no libdecor: the build makes its own from Debian 12's source (tools/build_libraries.sh).
[ "$release" = bullseye ] && desktop=("${desktop[@]/libdecor-0-0}")
# The build root: compilers and make, and the -dev packages of every library SDL
# loads at run time (their headers only; nothing of theirs is linked in). PipeWire's headers are there
# for SDL to weigh: Debian 11's 0.3.19 is older than SDL asks for.
build=(build-essential pkg-config dpkg-dev libx11-dev libxext-dev libxcursor-dev libxi-dev
       libxrandr-dev libxss-dev libxfixes-dev libxkbcommon-dev libwayland-dev wayland-protocols libegl-dev
       libpulse-dev libasound2-dev libudev-dev libdbus-1-dev libpipewire-0.3-dev)
if [ "$kind" = build ]; then packages=("${build[@]}"); else packages=("${desktop[@]}"); fi
packages=($(printf '%s\n' "${packages[@]}" | grep . | sort))

note="$kind $release $(printf '%s,' "${packages[@]}")"
[ -f "$root/.skyhook-root" ] && [ "$(cat "$root/.skyhook-root")" = "$note" ] && exit 0

echo "Making the Debian $release $kind root in $root (a few minutes)"
rm -rf "$root" "$root.new"
mkdir -p "$(dirname "$root")"
mirror="http://deb.debian.org/debian"
log="$(dirname "$root")/$(basename "$root").log"
if ! mmdebstrap --variant=apt --include="$(IFS=,; echo "${packages[*]}")" "$release" "$root.new" "$mirror" \
        >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "$0: mmdebstrap failed; its whole output is in $log" >&2
    exit 1
fi

if [ "$kind" = build ]; then
    # The game's CMake files need CMake 3.25 and Debian 11 has 3.18: the machine's own CMake is copied in
    # with the libraries it runs on and its own loader, which only it uses. The compilers, the C library
    # and every library the game links are Debian 11's.
    cmake_version="$(cmake --version | sed -n 's/^cmake version \([0-9]*\.[0-9]*\).*/\1/p')"
    host="$root.new/opt/host-cmake"
    mkdir -p "$host/bin" "$host/lib" "$host/share"
    cp "$(command -v cmake)" "$host/bin/cmake"
    cp -r "/usr/share/cmake-$cmake_version" "$host/share/"
    ldd "$(command -v cmake)" | awk '/=>/ { print $3 } /ld-linux/ { print $1 }' | while read -r library; do
        cp -L "$library" "$host/lib/"
    done
    patchelf --set-interpreter /opt/host-cmake/lib/ld-linux-x86-64.so.2 --force-rpath --set-rpath /opt/host-cmake/lib \
        "$host/bin/cmake"
fi
echo "$note" > "$root.new/.skyhook-root"
mv "$root.new" "$root"
