#!/usr/bin/env bash
# build_libraries.sh -- builds zlib and libpng for the browser from Debian's own source packages, once, into a cache.
#
#   web/build_libraries.sh CACHE_DIR
#
# Emscripten normally downloads its own builds of these ("ports"); Debian's emscripten cannot, so they are
# built here with emcmake/emconfigure and installed under CACHE_DIR/prefix. A finished build leaves
# CACHE_DIR/prefix/.done and is not redone. The source packages come from the machine's own apt sources:
# a deb-src twin of them is written into a private apt folder inside the cache, so the system's apt
# configuration is left as it is.
set -euo pipefail

cache="$(realpath -m "${1:?usage: $0 CACHE_DIR}")"
prefix="$cache/prefix"
[ -f "$prefix/.done" ] && exit 0

apt_dir="$cache/apt"
src_dir="$cache/src"
rm -rf "$prefix" "$src_dir"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d" "$src_dir" "$prefix"

# deb-src entries for every deb entry the machine already uses, in either of apt's two formats.
: > "$apt_dir/sources.list"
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
echo "Fetching the zlib and libpng source packages"
apt-get "${apt_options[@]}" update -qq
# The newest source first; when a mirror lacks it (the security archive often is not mirrored), the
# release's own version.
release="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
for package in zlib libpng1.6; do
    (cd "$src_dir" && { apt-get "${apt_options[@]}" source -qq --only-source "$package" >/dev/null 2>&1 ||
        apt-get "${apt_options[@]}" source -qq --only-source "$package/$release" >/dev/null; })
done

# The C library's own optimisation level; the game links these statically.
export CFLAGS="-O2"
jobs="$(nproc)"

zlib_src="$(find "$src_dir" -maxdepth 1 -type d -name 'zlib-*' | head -n1)"
echo "Building zlib from $(basename "$zlib_src")"
(cd "$zlib_src" && emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
    emmake make -j"$jobs" libz.a >/dev/null && emmake make install >/dev/null)

png_src="$(find "$src_dir" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n1)"
echo "Building libpng from $(basename "$png_src")"
emcmake cmake -S "$png_src" -B "$cache/png-build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DM_LIBRARY="" >/dev/null
cmake --build "$cache/png-build" -j"$jobs" >/dev/null
cmake --install "$cache/png-build" >/dev/null

rm -rf "$src_dir" "$cache/png-build"
touch "$prefix/.done"
echo "zlib and libpng for the browser are in $prefix"
