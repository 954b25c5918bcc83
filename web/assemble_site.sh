#!/usr/bin/env bash
# assemble_site.sh -- puts the built page's files together in one folder and names the build after their contents.
#
#   web/assemble_site.sh GAME_DIR SITE_DIR
#
# GAME_DIR holds the compiled skyhook.js and skyhook.wasm; SITE_DIR is replaced whole (written beside it
# first, so a half-written site never stands in its place). The build's name is a digest of every file of
# the site and of the service worker's source: the page asks for its own build's script and WebAssembly by
# it, and the service worker names its cache after it and keeps only files whose SHA-256 it lists
# (web/sw.js says why). The page's tests call this too, to make a second build.
set -euo pipefail
game="${1:?usage: $0 GAME_DIR SITE_DIR}"
site="${2:?usage: $0 GAME_DIR SITE_DIR}"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"

rm -rf "$site.new"
mkdir -p "$site.new"
cp "$source_dir/web/manifest.json" "$game/skyhook.js" "$game/skyhook.wasm" "$site.new/"
# The page's own script (web/page.js) goes into the page, where index.html asks for it: one file fewer to
# wait for before the game's script. Its lines of comment alone are left out: they are half its bytes,
# which the browser would fetch and read before the game's script runs.
page_script='<script src="page.js"></script>'
grep -qxF "$page_script" "$source_dir/web/index.html" || { echo "web/index.html no longer asks for page.js" >&2; exit 1; }
awk -v asked="$page_script" -v script="$source_dir/web/page.js" '
    $0 != asked { print; next }
    { print "<script>"; while ((getline line < script) > 0) if (line !~ /^[ \t]*\/\//) print line; print "</script>" }' \
    "$source_dir/web/index.html" > "$site.new/index.html"
# The favicon is the game's own 32-pixel icon, as the desktop installs it; the home-screen icons are drawn
# for the page by the asset generator.
cp "$source_dir/graphics/icons/32.png" "$site.new/favicon.png"
cp "$source_dir"/graphics/page/*.png "$site.new/"

build="$( { (cd "$site.new" && sha256sum -- *); cat "$source_dir/web/sw.js"; } | sha256sum | cut -c1-16)"
sed -i "s/@BUILD@/$build/g" "$site.new/index.html"
files="$(cd "$site.new" && sha256sum -- * | sed 's/^\([0-9a-f]*\)  \(.*\)$/    "\2": "\1",/')"
awk -v build="$build" -v files="$files" '{ gsub(/@BUILD@/, build); if ($0 ~ /^ *\/\/ @FILES@/) print files; else print }' \
    "$source_dir/web/sw.js" > "$site.new/sw.js"
rm -rf "$site"
mv "$site.new" "$site"
