#!/usr/bin/env bash
# play.sh -- installs what is missing, builds Skyhook Tower (release) and starts it.
# (The game's play/ folder holds the climbing code, so this command carries its .sh.)
set -euo pipefail
cd "$(dirname "$0")"
source tools/dependencies.sh
install_missing "${PLAY_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target skyhook -j"$(nproc)"
exec ./build/skyhook
