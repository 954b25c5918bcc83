#!/usr/bin/env bash
# build_libraries.sh -- builds the libraries a cross target links from Debian's own source packages, once, into a cache.
#
#   tools/build_libraries.sh web CACHE_DIR       zlib and libpng for the browser (./web.sh)
#   tools/build_libraries.sh windows CACHE_DIR   zlib, libpng, SDL2, SDL_mixer (WAVE only) and GoogleTest for
#                                                64-bit Windows, static, with mingw-w64 (./windows.sh)
#   tools/build_libraries.sh linux CACHE_DIR ROOT
#                                                zlib, libpng, SDL2 and SDL_mixer (WAVE only), static, for
#                                                the portable Linux build (./portable.sh): built inside ROOT,
#                                                a Debian 11 root from tools/debian_root.sh, with its compilers
#                                                and C library; CACHE_DIR lies inside ROOT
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
    linux) packages=(zlib libpng1.6 libsdl2 libsdl2-mixer libdecor-0) ;;
    *) echo "usage: $0 web|windows CACHE_DIR | $0 linux CACHE_DIR ROOT" >&2; exit 2 ;;
esac
cache="$(realpath -m "${2:?usage: $0 web|windows CACHE_DIR}")"
here="$(cd "$(dirname "$0")" && pwd)"
toolchain="$here/../platform/windows/toolchain.cmake"
[ "$target" = linux ] && toolchain="$here/../dist/portable/toolchain.cmake"
# Inside the Debian 11 root the Linux build only compiles: its sources were fetched outside, by the
# machine's apt (below), and the script runs again in there with ROOT given as "/".
root=""
if [ "$target" = linux ]; then
    root="$(realpath -m "${3:?usage: $0 linux CACHE_DIR ROOT}")"
    if [ "$root" != / ] && [ "${cache#"$root"/}" = "$cache" ]; then
        echo "$0: $cache is not inside $root" >&2
        exit 2
    fi
fi

# The upstream versions built: Debian 12's, which the desktop build links too. A mirror that offers
# another version is reported rather than silently followed.
declare -A pinned=([zlib]=1.2.13 [libpng1.6]=1.6.39 [libsdl2]=2.26.5 [libsdl2-mixer]=2.6.2 [googletest]=1.12.1
                   [libdecor-0]=0.1.1)

prefix="$cache/prefix"
# Rebuilt when this script changes, or for Windows its toolchain file: the browser's libraries do not use it.
inputs=("$0")
[ "$target" = web ] || inputs+=("$toolchain")
stamp="$target $(cat "${inputs[@]}" | sha256sum | cut -c1-16)"
for package in "${packages[@]}"; do stamp+=" $package=${pinned[$package]}"; done
[ -f "$prefix/.done" ] && [ "$(cat "$prefix/.done")" = "$stamp" ] && exit 0

apt_dir="$cache/apt"
src_dir="$cache/src"
work="$cache/work"

# The source packages, into src_dir, by the machine's own apt sources.
fetch_sources() {
    rm -rf "$src_dir"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache" "$apt_dir/sources.list.d" "$src_dir"
    # deb-src entries for every deb entry the machine already uses, in either of apt's two formats; for
    # Linux the deb entries too, for libdecor (below).
    local types="deb-src"
    [ "$target" = linux ] && types="deb deb-src"
    : > "$apt_dir/sources.list"
    rm -f "$apt_dir/sources.list.d/"*
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >> "$apt_dir/sources.list"
        [ "$target" = linux ] && sed -n '/^[[:space:]]*deb[[:space:]]/p' "$file" >> "$apt_dir/sources.list"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        sed "s/^Types:.*/Types: $types/" "$file" > "$apt_dir/sources.list.d/$(basename "$file")"
    done

    local apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
                       -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
                       -o "APT::Sandbox::User=root")
    echo "Fetching the source packages: ${packages[*]}"
    apt-get "${apt_options[@]}" update -qq
    # The newest source first; when a mirror lacks it (the security archive often is not mirrored), the
    # release's own version.
    local release package deb
    release="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
    for package in "${packages[@]}"; do
        if [ "$package" = libdecor-0 ]; then
            # The mirrors here serve no source of libdecor, and SDL only loads it at run time: its header,
            # pkg-config file and library name come from Debian 12's own packages of it.
            (cd "$src_dir" && apt-get "${apt_options[@]}" download -qq libdecor-0-dev libdecor-0-0 >/dev/null 2>&1 &&
                for deb in libdecor-0*.deb; do dpkg-deb -x "$deb" "libdecor-0-${pinned[libdecor-0]}"; done &&
                rm libdecor-0*.deb)
            continue
        fi
        (cd "$src_dir" && { apt-get "${apt_options[@]}" source -qq --only-source "$package" >/dev/null 2>&1 ||
            apt-get "${apt_options[@]}" source -qq --only-source "$package/$release" >/dev/null; })
    done
}

rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work"
# Inside the root, the sources fetched outside are already in place.
[ "$root" = / ] || fetch_sources
if [ "$target" = linux ] && [ "$root" != / ]; then
    # The rest happens inside the root, with its compilers and C library, and this very script.
    inside="${cache#"$root"}"
    mkdir -p "$cache/tools" "$cache/dist/portable"
    cp "$0" "$cache/tools/"
    cp "$toolchain" "$cache/dist/portable/"
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/opt/host-cmake/bin:/usr/bin:/bin LC_ALL=C.UTF-8 \
        /bin/bash "$inside/tools/build_libraries.sh" linux "$inside" /
    rm -rf "$src_dir" "$cache/tools" "$cache/dist"
    exit 0
fi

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
    elif [ "$target" = linux ]; then
        target_options=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DSKYHOOK_PORTABLE_LIBRARIES="$prefix")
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
elif [ "$target" = linux ]; then
    # Its own configure script: its CMake files want the win32 folder Debian's source lacks even here.
    (cd "$zlib_src" && CFLAGS="$CFLAGS -fPIC" quiet ./configure --static --prefix="$prefix" &&
        quiet make -j"$jobs" libz.a && quiet make install)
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

if [ "$target" = linux ]; then
    decor="$(source_of libdecor-0)/usr"
    echo "Taking libdecor's header from $(basename "$(dirname "$decor")")"
    mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
    cp -r "$decor/include/libdecor-0" "$prefix/include/"
    cp -P "$decor"/lib/x86_64-linux-gnu/libdecor-0.so* "$prefix/lib/"
    sed "s|^prefix=.*|prefix=$prefix|; s|^libdir=.*|libdir=\${prefix}/lib|" \
        "$decor/lib/x86_64-linux-gnu/pkgconfig/libdecor-0.pc" > "$prefix/lib/pkgconfig/libdecor-0.pc"
    # Every backend a desktop may want, each of whose libraries SDL loads at run time where it is there:
    # X11, Wayland with libdecor for its title bar, PulseAudio, PipeWire (where the root's headers are new
    # enough), ALSA; pads through udev and HIDAPI, D-Bus for the screensaver. None of them is linked: the
    # game starts wherever glibc does.
    sdl_options=(-DSDL_STATIC_PIC=ON -DSDL_DEPS_SHARED=ON -DSDL_X11=ON -DSDL_X11_SHARED=ON -DSDL_WAYLAND=ON
                 -DSDL_WAYLAND_SHARED=ON -DSDL_WAYLAND_LIBDECOR=ON -DSDL_WAYLAND_LIBDECOR_SHARED=ON
                 -DSDL_PULSEAUDIO=ON -DSDL_PULSEAUDIO_SHARED=ON -DSDL_PIPEWIRE=ON -DSDL_PIPEWIRE_SHARED=ON
                 -DSDL_ALSA=ON -DSDL_ALSA_SHARED=ON -DSDL_LIBUDEV=ON -DSDL_DBUS=ON -DSDL_IBUS=OFF -DSDL_JACK=OFF
                 -DSDL_SNDIO=OFF -DSDL_ESD=OFF -DSDL_ARTS=OFF -DSDL_NAS=OFF -DSDL_FUSIONSOUND=OFF -DSDL_DIRECTFB=OFF
                 -DSDL_KMSDRM=OFF -DSDL_RPI=OFF -DSDL_LIBSAMPLERATE=OFF)
elif [ "$target" = windows ]; then
    # The game controller layer's joysticks come through XInput, DirectInput, raw input and HIDAPI, which
    # SDL loads from Windows's own DLLs; haptics and sensors the game never opens.
    sdl_options=(-DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF)
fi

if [ "$target" != web ]; then
    sdl_src="$(source_of libsdl2)"
    echo "Building SDL2 from $(basename "$sdl_src") (a few minutes)"
    # Static, with the game controller layer.
    cmake_configure "$sdl_src" "$work/sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_JOYSTICK=ON -DSDL_HIDAPI=ON -DSDL_HIDAPI_JOYSTICK=ON -DSDL_VIRTUAL_JOYSTICK=ON "${sdl_options[@]}"
    cp "$work/last.log" "$prefix/sdl-configure.log"
    cmake_build "$work/sdl"
    # Its pkg-config file would give the game a run path into this cache.
    [ "$target" = windows ] || sed -i 's/-Wl,-rpath,[^ ]*//; s/-Wl,--enable-new-dtags//' "$prefix/lib/pkgconfig/sdl2.pc"

    mixer_src="$(source_of libsdl2-mixer)"
    echo "Building SDL_mixer from $(basename "$mixer_src"), WAVE only"
    cmake_configure "$mixer_src" "$work/mixer" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
        -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OGG=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF
    cmake_build "$work/mixer"
    # Its CMake build writes no pkg-config file, which the desktop build's CMake files look for.
    if [ "$target" = linux ]; then
        printf '%s\n' "prefix=$prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' '' 'Name: SDL2_mixer' \
            'Description: mixer library for SDL' "Version: ${pinned[libsdl2-mixer]}" 'Requires: sdl2' \
            'Libs: -L${libdir} -lSDL2_mixer' 'Cflags: -I${includedir}/SDL2' > "$prefix/lib/pkgconfig/SDL2_mixer.pc"
    fi
fi

if [ "$target" = windows ]; then
    gtest_src="$(source_of googletest)"
    echo "Building GoogleTest from $(basename "$gtest_src")"
    cmake_configure "$gtest_src" "$work/gtest" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
    cmake_build "$work/gtest"
fi

rm -rf "$src_dir" "$work"
echo "$stamp" > "$prefix/.done"
echo "The libraries for $target are in $prefix"
