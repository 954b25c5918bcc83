#!/usr/bin/env bash
# pack.sh -- packs the portable build's tarball from the built game: one folder, fixed times, owners, modes and order.
#
#   dist/portable/pack.sh SKYHOOK VERSION OUT_DIR    writes OUT_DIR/skyhook-VERSION-linux-x86_64.tar.gz
#
# Every file's time is the last commit's, so the same sources give the same tarball, byte for byte.
set -euo pipefail
binary="$1" version="$2" out="$3"
source="$(cd "$(dirname "$0")/../.." && pwd)"
name="skyhook-$version-linux-x86_64"
rm -rf "${out:?}/$name" "$out/$name.tar.gz"
mkdir -p "$out/$name"
folder="$out/$name"
cp "$binary" "$folder/skyhook"
cp "$source/graphics/icons/256.png" "$folder/org.example.SkyhookTower.png"
cp "$source/dist/org.example.SkyhookTower.desktop" "$source/LICENSE" "$folder/"
sed "s/@SKYHOOK_VERSION@/$version/" "$source/dist/portable/README.txt" > "$folder/README.txt"
cp "$source/dist/portable/install.sh" "$source/dist/portable/uninstall.sh" "$folder/"
chmod 0755 "$folder" "$folder/skyhook" "$folder/install.sh" "$folder/uninstall.sh"
chmod 0644 "$folder/org.example.SkyhookTower.png" "$folder/org.example.SkyhookTower.desktop" "$folder/LICENSE" \
    "$folder/README.txt"
when="@$(git -C "$source" log -1 --format=%ct 2>/dev/null || echo 0)"
tar -C "$out" --sort=name --mtime="$when" --owner=0 --group=0 --numeric-owner --format=gnu -cf - "$name" |
    gzip -9 -n > "$out/$name.tar.gz"
