#!/bin/sh
# install.sh -- puts Skyhook Tower, its menu entry and its icon under ~/.local, for this user only; uninstall.sh takes them away.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
bin="$HOME/.local/bin"
app=org.example.SkyhookTower

for file in skyhook "$app.desktop" "$app.png"; do
    if [ ! -f "$here/$file" ]; then
        echo "install.sh: $file is missing beside install.sh: unpack the whole tarball and run install.sh in its folder" >&2
        exit 1
    fi
done

mkdir -p "$bin" "$data/applications" "$data/icons/hicolor/256x256/apps"
cp "$here/skyhook" "$bin/skyhook.new"
chmod 0755 "$bin/skyhook.new"
mv "$bin/skyhook.new" "$bin/skyhook"
cp "$here/$app.png" "$data/icons/hicolor/256x256/apps/$app.png"
# The menu starts the game by its full path: ~/.local/bin is not on every session's PATH. Inside the
# quotes a desktop entry escapes \ " ` and $ with a backslash, and its own parser then wants \ doubled.
quoted="$(printf '%s' "$bin/skyhook" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')"
sed "s|^Exec=.*|Exec=\"$(printf '%s' "$quoted" | sed 's/[|&\\]/\\&/g')\"|" "$here/$app.desktop" \
    > "$data/applications/$app.desktop"
echo "Skyhook Tower is installed: it is in the applications menu (under Games), and $bin/skyhook starts it."
echo "$here/uninstall.sh removes it again."
