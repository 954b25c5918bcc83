#!/usr/bin/env bash
# portable.sh -- installs what is missing, builds Skyhook Tower for any x86-64 Linux and writes skyhook-VERSION-linux-x86_64.tar.gz here.
#
#   ./portable.sh                the tarball here: one folder with skyhook, its icon, menu entry, licence,
#                                README.txt and install.sh / uninstall.sh
#   ./portable.sh --build-only   build into build-portable/ and stop (./check uses this)
#
# The game is built inside a Debian 11 root (glibc 2.31) with SDL2, SDL_mixer, libpng, zlib and the C++
# runtime linked in, so it needs only glibc's own libraries. SDL loads X11, Wayland, libdecor, PulseAudio,
# ALSA, udev and D-Bus at run time where the machine has them. The root (build-portable/root/) and the
# libraries (in the root, /skyhook/libs) are made once and kept; the game is built in the root's
# /skyhook/game, the tarball's folder in build-portable/dist/.
set -euo pipefail
cd "$(dirname "$0")"

copy_tarball=1
case "${1:-}" in
    "") ;;
    --build-only) copy_tarball=0 ;;
    *) echo "usage: $0 [--build-only]" >&2; exit 2 ;;
esac
if [ "$(id -u)" -ne 0 ]; then
    echo "$0: the build root is made and entered with mmdebstrap and chroot, which need root: run it as root" >&2
    exit 1
fi

source tools/dependencies.sh
install_missing "${PORTABLE_PACKAGES[@]}"

root="$PWD/build-portable/root"
tools/debian_root.sh build bullseye "$root"
tools/build_libraries.sh linux "$root/skyhook/libs" "$root"

# The sources as they are here, file times kept so that only what changed is rebuilt.
rm -rf "$root/skyhook/src"
mkdir -p "$root/skyhook/src"
tar -C . --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=node_modules --exclude='./skyhook[-_]*' \
    -cf - . | tar -C "$root/skyhook/src" -xf -
in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/opt/host-cmake/bin:/usr/bin:/bin LC_ALL=C.UTF-8 "$@"; }
in_root cmake -S /skyhook/src -B /skyhook/game -DCMAKE_BUILD_TYPE=Release -DSKYHOOK_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE=/skyhook/src/dist/portable/toolchain.cmake -DSKYHOOK_PORTABLE_LIBRARIES=/skyhook/libs/prefix \
    >/dev/null
# The game, and the replay command that proves its rules against the recorded runs.
in_root cmake --build /skyhook/game --target skyhook skyhook-replay -j"$(nproc)"
in_root strip --strip-all -o /skyhook/game/skyhook-stripped /skyhook/game/skyhook

# The tarball, the same for the same sources.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/skyhook/game/CMakeCache.txt")"
name="skyhook-$version-linux-x86_64"
dist=build-portable/dist
dist/portable/pack.sh "$root/skyhook/game/skyhook-stripped" "$version" "$dist"
echo "The portable Linux build is in $dist/$name.tar.gz"
[ "$copy_tarball" -eq 1 ] || exit 0
cp "$dist/$name.tar.gz" .
echo "Wrote $name.tar.gz"
