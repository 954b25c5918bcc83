#!/usr/bin/env bash
# check_layers.sh -- fails when a game folder includes a folder above it, or a header from a home it does not own.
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
# Inside platform/, each backend has a home of its own; the shared pieces sit at its top.
backends=(sdl headless web)
# Only platform/ speaks to libpng or zlib; only platform/sdl/ to SDL and SDL_mixer; only platform/web/ to
# the browser through emscripten's headers.
library='png\.h|pngconf\.h|zlib\.h|zconf\.h'
sdl='SDL[^/>"]*\.h|SDL2/[^>"]*'
emscripten='emscripten(\.h|/[^>"]*)'
include_of() { echo "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($1)[>\"]"; }

faults=0
fault() {
    echo "$1" >&2
    faults=$((faults + 1))
}

# Lines of FILE that include a header matching PATTERN, as LINE:TEXT.
includes_matching() { grep -nE "$(include_of "$2")" "$1" | sed -E 's/^([0-9]+):[[:space:]]*(.*)$/\1:\2/' || true; }

# The home a platform file lives in: a backend's name, or "shared".
home_of() {
    local rest=${1#platform/}
    local first=${rest%%/*}
    if [ "$first" != "$rest" ] && [[ " ${backends[*]} " == *" $first "* ]]; then echo "$first"; else echo shared; fi
}

for folder in "${!may_include[@]}"; do
    files=$(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.inc' \) | sort)
    if [ -z "$files" ]; then
        echo "$folder/: no source files found; is this the source folder?" >&2
        exit 2
    fi
    while IFS= read -r file; do
        home=""
        [ "$folder" != platform ] || home=$(home_of "$file")
        # Quoted includes name a project folder first: "play/hook.h".
        while IFS=: read -r line target; do
            [ -n "$line" ] || continue
            top=${target%%/*}
            [ "$top" != "$target" ] || top="(no folder)"
            if [[ " ${may_include[$folder]} " != *" $top "* ]]; then
                fault "$file:$line: includes \"$target\"; $folder/ may include only ${may_include[$folder]// //, }/"
            elif [ "$top" = platform ] && [ -n "$home" ]; then
                target_home=$(home_of "$target")
                if [ "$target_home" != shared ] && [ "$target_home" != "$home" ]; then
                    if [ "$home" = shared ]; then
                        fault "$file:$line: includes \"$target\"; the shared platform pieces include no backend"
                    else
                        fault "$file:$line: includes \"$target\"; the $home backend includes no other backend"
                    fi
                fi
            fi
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
                 sed -E 's/^([0-9]+):.*include[[:space:]]*"([^"]*)".*/\1:\2/')
        if [ "$folder" != platform ]; then
            while IFS= read -r hit; do
                [ -n "$hit" ] || continue
                fault "$file:${hit%%:*}: a backend header (${hit#*:}); only platform/ may include it"
            done < <(includes_matching "$file" "$library|$sdl|$emscripten")
            continue
        fi
        if [ "$home" != sdl ]; then
            while IFS= read -r hit; do
                [ -n "$hit" ] || continue
                fault "$file:${hit%%:*}: an SDL header (${hit#*:}); only platform/sdl/ may include it"
            done < <(includes_matching "$file" "$sdl")
        fi
        if [ "$home" != web ]; then
            while IFS= read -r hit; do
                [ -n "$hit" ] || continue
                fault "$file:${hit%%:*}: an emscripten header (${hit#*:}); only platform/web/ may include it"
            done < <(includes_matching "$file" "$emscripten")
        fi
    done <<< "$files"
done

if [ "$faults" -ne 0 ]; then
    echo "$faults include(s) break the layers (shell > play > scoring > world > support > platform) or the platform's homes (${backends[*]} apart, the shared pieces below them)" >&2
    exit 1
fi
echo "layers hold: shell > play > scoring > world > support > platform; each backend keeps to its home (${backends[*]})"
