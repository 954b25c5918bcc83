#!/usr/bin/env bash
# package.sh -- installs what is missing, builds Skyhook Tower (release) and makes its Debian package, skyhook_VERSION_ARCH.deb, here.
#
#   ./package.sh [--build-dir DIR]      (DIR defaults to build-package)
#
# Then: sudo apt install ./skyhook_*.deb
set -euo pipefail
cd "$(dirname "$0")"

build=build-package
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) build="$2"; shift 2 ;;
        *) echo "usage: $0 [--build-dir DIR]" >&2; exit 2 ;;
    esac
done

source tools/dependencies.sh
install_missing "${PLAY_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
# Only the game and its installed files are built: no tests, and installing does not build everything first.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSKYHOOK_TESTS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" --target skyhook skyhook_dist_files -j"$(nproc)"
cpack --config "$build/CPackConfig.cmake" -B "$build/package"
cp "$build"/package/skyhook_*.deb .
ls skyhook_*.deb
