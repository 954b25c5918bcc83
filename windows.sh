#!/usr/bin/env bash
# windows.sh -- installs what is missing, cross-builds Skyhook Tower for 64-bit Windows and writes skyhook-VERSION-windows-x64.zip here.
#
#   ./windows.sh                the zip here: skyhook.exe, LICENSE.txt and README.txt
#   ./windows.sh --build-only   build into build-windows/ and stop (./check and ./bench.sh use this)
#
# The .exe is self-contained: SDL2, SDL_mixer, libpng, zlib and the C and C++ runtimes are linked in, so it
# imports only Windows's own DLLs. Those libraries are built once from Debian's source packages with
# mingw-w64 and kept in build-windows/libs/; the game, the replay command and the tests in
# build-windows/game/; the zip's contents in build-windows/dist/.
set -euo pipefail
cd "$(dirname "$0")"

copy_zip=1
case "${1:-}" in
    "") ;;
    --build-only) copy_zip=0 ;;
    *) echo "usage: $0 [--build-only]" >&2; exit 2 ;;
esac

source tools/dependencies.sh
install_missing "${WINDOWS_PACKAGES[@]}"

tools/build_libraries.sh windows build-windows/libs
libraries="$PWD/build-windows/libs/prefix"
cmake -S . -B build-windows/game -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=platform/windows/toolchain.cmake \
    -DSKYHOOK_WINDOWS_LIBRARIES="$libraries" >/dev/null
cmake --build build-windows/game -j"$(nproc)"

# The zip: the game, the licence and the players' README, both text files with Windows line endings.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/game/CMakeCache.txt)"
zip_name="skyhook-$version-windows-x64.zip"
dist=build-windows/dist
rm -rf "$dist"
mkdir -p "$dist/files"
cp build-windows/game/skyhook.exe "$dist/files/"
sed 's/$/\r/' LICENSE > "$dist/files/LICENSE.txt"
sed -e "s/@SKYHOOK_VERSION@/$version/" -e 's/$/\r/' platform/windows/README.txt > "$dist/files/README.txt"
# Fixed times and order, so that the same build gives the same zip.
touch -d "@$(git log -1 --format=%ct 2>/dev/null || echo 0)" "$dist/files/"*
(cd "$dist/files" && zip -q -X -9 "../$zip_name" skyhook.exe LICENSE.txt README.txt)
echo "The Windows build is in $dist/$zip_name"
[ "$copy_zip" -eq 1 ] || exit 0
cp "$dist/$zip_name" .
echo "Wrote $zip_name"
