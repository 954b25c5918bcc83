#!/usr/bin/env bash
# build_libraries.sh -- builds the libraries a cross target links from Debian's own source packages, once, into a cache.
#
#   tools/build_libraries.sh web CACHE_DIR       zlib and libpng for the browser (./web.sh)
#   tools/build_libraries.sh windows CACHE_DIR   zlib, libpng, SDL2, SDL_mixer (WAVE only) and GoogleTest for
#                                                64-bit Windows, static, with mingw-w64 (./windows.sh)
#
# Neither target can use the machine's own builds of these: Emscripten normally downloads its own
# ("ports"), which Debian's emscripten cannot, and Debian packages no mingw builds of them. So they are
# built here and installed under CACHE_DIR/prefix. A finished build leaves CACHE_DIR/prefix/.done, naming
# the versions and this script's own digest; it is not redone unless one of those changes. The source
# packages come from the machine's own apt sources: a deb-src twin of them is written into a private apt
# folder inside the cache, so the system's apt configuration is left as it is.
set -euo pipefail

target="${1:-}"
case "$target" in
    web) packages=(zlib libpng1.6) ;;
    windows) packages=(zlib libpng1.6 libsdl2 libsdl2-mixer googletest) ;;
    *) echo "usage: $0 web|windows CACHE_DIR" >&2; exit 2 ;;
esac
cache="$(realpath -m "${2:?usage: $0 web|windows CACHE_DIR}")"
here="$(cd "$(dirname "$0")" && pwd)"
toolchain="$here/../platform/windows/toolchain.cmake"

# The upstream versions built: Debian 12's, which the desktop build links too. A mirror that offers
# another version is reported rather than silently followed.
declare -A pinned=([zlib]=1.2.13 [libpng1.6]=1.6.39 [libsdl2]=2.26.5 [libsdl2-mixer]=2.6.2 [googletest]=1.12.1)

prefix="$cache/prefix"
# Rebuilt when this script changes, or for Windows its toolchain file: the browser's libraries do not use it.
inputs=("$0")
[ "$target" = windows ] && inputs+=("$toolchain")
stamp="$target $(cat "${inputs[@]}" | sha256sum | cut -c1-16)"
for package in "${packages[@]}"; do stamp+=" $package=${pinned[$package]}"; done
[ -f "$prefix/.done" ] && [ "$(cat "$prefix/.done")" = "$stamp" ] && exit 0

apt_dir="$cache/apt"
src_dir="$cache/src"
work="$cache/work"
rm -rf "$prefix" "$src_dir" "$work"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d" "$src_dir" "$prefix" "$work"

# deb-src entries for every deb entry the machine already uses, in either of apt's two formats.
: > "$apt_dir/sources.list"
rm -f "$apt_dir/sources.list.d/"*
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >> "$apt_dir/sources.list"
done
for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$file" > "$apt_dir/sources.list.d/$(basename "$file")"
done

apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
echo "Fetching the source packages: ${packages[*]}"
apt-get "${apt_options[@]}" update -qq
# The newest source first; when a mirror lacks it (the security archive often is not mirrored), the
# release's own version.
release="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
for package in "${packages[@]}"; do
    (cd "$src_dir" && { apt-get "${apt_options[@]}" source -qq --only-source "$package" >/dev/null 2>&1 ||
        apt-get "${apt_options[@]}" source -qq --only-source "$package/$release" >/dev/null; })
done

# The one unpacked source folder of a package, checked against its pinned upstream version.
source_of() {
    local folder
    folder="$(find "$src_dir" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1)"
    if [ -z "$folder" ]; then
        echo "$0: the source of $1 did not unpack into $src_dir" >&2
        exit 1
    fi
    case "$(basename "$folder")" in
        "$1-${pinned[$1]}"*) ;;
        *) echo "$0: warning: $(basename "$folder") is not the expected $1 ${pinned[$1]}" >&2 ;;
    esac
    echo "$folder"
}

export CFLAGS="-O2"
jobs="$(nproc)"
quiet() { "$@" >"$work/last.log" 2>&1 || { cat "$work/last.log" >&2; echo "$0: failed: $*" >&2; exit 1; }; }

# cmake configured for the target, installing into the prefix.
cmake_configure() {
    local source="$1" build="$2"
    shift 2
    local launcher=()
    local target_options=()
    if [ "$target" = web ]; then
        launcher=(emcmake)
    else
        target_options=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DSKYHOOK_WINDOWS_LIBRARIES="$prefix")
    fi
    quiet "${launcher[@]}" cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" "${target_options[@]}" "$@"
}
cmake_build() {
    quiet cmake --build "$1" -j"$jobs" ${2:+--target "$2"}
    [ -n "${2:-}" ] || quiet cmake --install "$1"
}

zlib_src="$(source_of zlib)"
echo "Building zlib from $(basename "$zlib_src")"
if [ "$target" = web ]; then
    (cd "$zlib_src" && quiet emconfigure ./configure --static --prefix="$prefix" &&
        quiet emmake make -j"$jobs" libz.a && quiet emmake make install)
else
    # Debian's zlib source lacks the win32 folder its shared library needs, so only the static one is built.
    cmake_configure "$zlib_src" "$work/zlib"
    cmake_build "$work/zlib" zlibstatic
    mkdir -p "$prefix/lib" "$prefix/include"
    cp "$work/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
    cp "$zlib_src/zlib.h" "$work/zlib/zconf.h" "$prefix/include/"
fi
zlib_options=(-DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include")

png_src="$(source_of libpng1.6)"
echo "Building libpng from $(basename "$png_src")"
cmake_configure "$png_src" "$work/png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DM_LIBRARY="" "${zlib_options[@]}"
cmake_build "$work/png"

if [ "$target" = windows ]; then
    sdl_src="$(source_of libsdl2)"
    echo "Building SDL2 from $(basename "$sdl_src") (a few minutes)"
    # Static, with the game controller layer (joysticks through XInput, DirectInput, raw input and HIDAPI,
    # which SDL loads from Windows's own DLLs) and without the parts the game never opens: haptics, sensors.
    cmake_configure "$sdl_src" "$work/sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_JOYSTICK=ON -DSDL_HIDAPI=ON -DSDL_HIDAPI_JOYSTICK=ON -DSDL_VIRTUAL_JOYSTICK=ON \
        -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF
    cmake_build "$work/sdl"

    mixer_src="$(source_of libsdl2-mixer)"
    echo "Building SDL_mixer from $(basename "$mixer_src"), WAVE only"
    cmake_configure "$mixer_src" "$work/mixer" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
        -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OGG=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF
    cmake_build "$work/mixer"

    gtest_src="$(source_of googletest)"
    echo "Building GoogleTest from $(basename "$gtest_src")"
    cmake_configure "$gtest_src" "$work/gtest" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
    cmake_build "$work/gtest"
fi

rm -rf "$src_dir" "$work"
echo "$stamp" > "$prefix/.done"
echo "The libraries for $target are in $prefix"
