#!/usr/bin/env bash
# planted_includes.sh -- proves the layers check fails on each kind of forbidden include, planted in a copy of the sources.
# Usage: planted_includes.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: planted_includes.sh SOURCE_DIR}" && pwd)
check="$source_dir/tests/layers/check_layers.py"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Each case: the file to plant in, the line planted, and what the check must say of it.
cases=(
    "platform/canvas.cpp|#include <SDL.h>|only platform/sdl/ may include it"
    "platform/headless/headless_platform.cpp|#include <SDL_mixer.h>|only platform/sdl/ may include it"
    "platform/web/web_platform.cpp|#include <SDL2/SDL_audio.h>|only platform/sdl/ may include it"
    "platform/sdl/sdl_platform.cpp|#include <emscripten/html5.h>|only platform/web/ may include it"
    "platform/canvas.h|#include <emscripten.h>|only platform/web/ may include it"
    "platform/sdl/sdl_platform.cpp|#include \"platform/web/web_platform.h\"|the sdl backend includes no other backend"
    "platform/headless/headless_platform.h|#include \"platform/sdl/sdl_platform.h\"|the headless backend includes no other backend"
    "platform/web/web_platform.cpp|#include \"platform/headless/headless_platform.h\"|the web backend includes no other backend"
    "platform/recorded_run.cpp|#include \"platform/headless/headless_platform.h\"|the shared platform pieces include no backend"
    "platform/platform.h|#include \"platform/sdl/window_icon.h\"|the shared platform pieces include no backend"
    "play/hook.cpp|#include <SDL.h>|only platform/ may include it"
    "world/game.h|#include <png.h>|only platform/ may include it"
    "scoring/run_record.cpp|#include \"play/hook.h\"|scoring/ may include only"
    "platform/canvas.cpp|#include \"world/game.h\"|platform/ may include only platform/"
)

mkdir -p "$scratch/tree"
for folder in shell play scoring world support platform; do cp -r "$source_dir/$folder" "$scratch/tree/"; done

failures=0
if ! "$check" "$scratch/tree" >"$scratch/out" 2>&1; then
    echo "the unplanted copy already fails:" >&2
    cat "$scratch/out" >&2
    exit 1
fi
for planted in "${cases[@]}"; do
    IFS='|' read -r file line expected <<< "$planted"
    cp "$scratch/tree/$file" "$scratch/unplanted"
    # After the file's first line (its one-line summary), as a careless edit would put it.
    sed -i "1a $line" "$scratch/tree/$file"
    if "$check" "$scratch/tree" >"$scratch/out" 2>&1; then
        echo "FAIL: $file with $line passed the check" >&2
        failures=$((failures + 1))
    elif ! grep -qF "$file:2:" "$scratch/out" || ! grep -qF "$expected" "$scratch/out"; then
        echo "FAIL: $file with $line: the check did not say \"$expected\" of line 2:" >&2
        cat "$scratch/out" >&2
        failures=$((failures + 1))
    else
        echo "caught: $file with $line"
    fi
    cp "$scratch/unplanted" "$scratch/tree/$file"
done
[ "$failures" -eq 0 ] || exit 1
echo "every planted include was caught (${#cases[@]} cases)"
