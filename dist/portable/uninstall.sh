#!/bin/sh
# uninstall.sh -- takes away what install.sh put under ~/.local: the game, its menu entry and its icon.
set -eu
data="${XDG_DATA_HOME:-$HOME/.local/share}"
bin="$HOME/.local/bin"
app=org.example.SkyhookTower

rm -f "$bin/skyhook" "$data/applications/$app.desktop" "$data/icons/hicolor/256x256/apps/$app.png"
# The folders install.sh may have made, where nothing else is left in them.
for folder in "$data/icons/hicolor/256x256/apps" "$data/icons/hicolor/256x256" "$data/icons/hicolor" "$data/icons" \
              "$data/applications" "$data" "$bin" "$HOME/.local"; do
    rmdir "$folder" 2>/dev/null || true
done
echo "Skyhook Tower is uninstalled."
