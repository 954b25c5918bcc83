#!/usr/bin/env bash
# check_layers.sh -- fails when a game folder includes a folder above it, or anything but platform/ a backend's headers.
# Usage: check_layers.sh SOURCE_DIR
set -euo pipefail
cd "${1:?usage: check_layers.sh SOURCE_DIR}"

# The layers from the top down; each folder may include its own files and those of the folders listed
# after it. play/ may use scoring/ (a shot is rated as it ends); scoring/ knows nothing of play/.
declare -A may_include=(
    [shell]="shell play scoring world support platform"
    [play]="play scoring world support platform"
    [scoring]="scoring world support platform"
    [world]="world support platform"
    [support]="support platform"
    [platform]="platform"
)
# Only platform/ speaks to SDL, SDL_mixer, libpng, zlib or the browser.
backend='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL[^/>"]*\.h|SDL2/[^>"]*|png\.h|pngconf\.h|zlib\.h|zconf\.h|emscripten(\.h|/[^>"]*))[>"]'

faults=0
for folder in "${!may_include[@]}"; do
    files=$(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.inc' \) | sort)
    if [ -z "$files" ]; then
        echo "$folder/: no source files found; is this the source folder?" >&2
        exit 2
    fi
    while IFS= read -r file; do
        # Quoted includes name a project folder first: "play/hook.h".
        while IFS=: read -r line target; do
            [ -n "$line" ] || continue
            top=${target%%/*}
            [ "$top" != "$target" ] || top="(no folder)"
            if [[ " ${may_include[$folder]} " != *" $top "* ]]; then
                echo "$file:$line: includes \"$target\"; $folder/ may include only ${may_include[$folder]// //, }/" >&2
                faults=$((faults + 1))
            fi
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
                 sed -E 's/^([0-9]+):.*include[[:space:]]*"([^"]*)".*/\1:\2/')
        if [ "$folder" != platform ]; then
            while IFS= read -r hit; do
                [ -n "$hit" ] || continue
                echo "$file:${hit%%:*}: a backend header (${hit#*:}); only platform/ may include it" >&2
                faults=$((faults + 1))
            done < <(grep -nE "$backend" "$file" | sed -E 's/^([0-9]+):[[:space:]]*(.*)$/\1:\2/')
        fi
    done <<< "$files"
done

if [ "$faults" -ne 0 ]; then
    echo "$faults include(s) break the layers (shell > play > scoring > world > support > platform)" >&2
    exit 1
fi
echo "layers hold: shell > play > scoring > world > support > platform"
