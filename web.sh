#!/usr/bin/env bash
# web.sh -- installs what is missing, builds Skyhook Tower's browser page into build-web/site/ and serves it on 127.0.0.1.
#
#   ./web.sh [--port N]     build, then serve the page at http://127.0.0.1:N/ (default 8000) until Ctrl+C
#   ./web.sh --build-only   build and stop (./check and ./bench.sh use this)
#
# Either way it also writes build-web/skyhook-VERSION-web.zip, the same files with index.html at the zip's
# root, for game portals: every path in the page is relative, so it plays from any folder, and inside a
# portal's iframe on another origin.
# build-web/site/ then holds everything the page needs and nothing that needs a server of ours: index.html,
# skyhook.js, skyhook.wasm, favicon.png, the web app manifest with its icons, and the service worker
# sw.js that lets the page start offline; any static file host can serve it. The page's promises
# to its tests (element ids, the body's data-state, the first-frame mark) are listed atop web/index.html.
# zlib and libpng are built for the browser from Debian's source packages once, into build-web/libs/.
set -euo pipefail
cd "$(dirname "$0")"

serve=1
port=8000
while [ $# -gt 0 ]; do
    case "$1" in
        --build-only) serve=0; shift ;;
        --port) port="$2"; shift 2 ;;
        *) echo "usage: $0 [--build-only] [--port N]" >&2; exit 2 ;;
    esac
done

source tools/dependencies.sh
install_missing "${WEB_PACKAGES[@]}"

# Debian's node does not look in Debian's own module folder, where emcc's acorn lives.
node_modules="$(dpkg -L node-acorn | sed -n 's|/acorn/package.json$||p')"
export NODE_PATH="${node_modules%%$'\n'*}${NODE_PATH:+:$NODE_PATH}"

tools/build_libraries.sh web build-web/libs
emcmake cmake -S . -B build-web/game -DCMAKE_BUILD_TYPE=Release \
    -DSKYHOOK_WEB_LIBRARIES="$PWD/build-web/libs/prefix" >/dev/null
cmake --build build-web/game -j"$(nproc)"

site=build-web/site
web/assemble_site.sh build-web/game "$site"
echo "The page is in $site/"

# The portal zip: fixed times and order, so that the same build gives the same zip.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-web/game/CMakeCache.txt)"
zip_file="$PWD/build-web/skyhook-$version-web.zip"
touch -d "@$(git log -1 --format=%ct 2>/dev/null || echo 0)" "$site"/*
rm -f "$zip_file"
(cd "$site" && LC_ALL=C find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort | zip -q -X -9 "$zip_file" -@)
echo "The page for game portals is $zip_file"

[ "$serve" -eq 1 ] || exit 0
echo "Skyhook Tower: open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
