#!/usr/bin/env bash
# replay_matches.sh -- replays every committed recorded run in another build (the browser's under Node, Windows's under
# Wine) and in this desktop build, and fails on any difference: heights, counts, totals, end passes, and the frame
# hash of every pass.
#
#   tests/runs/replay_matches.sh DESKTOP_REPLAY RUNS_FOLDER BUILD_NAME COMMAND...
#
# COMMAND... runs the other build's replay command, its last word the built file (node skyhook-replay.js,
# wine skyhook-replay.exe).
set -euo pipefail
desktop="$1" runs="$2" name="$3"
shift 3
other=("$@")
if [ ! -f "${other[-1]}" ]; then
    echo "no $name build at ${other[-1]}: ./check builds it (./web.sh --build-only, ./windows.sh --build-only)" >&2
    exit 1
fi
# Node looks for modules in Debian's own folder only when told.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
shopt -s nullglob
found=0 differing=0
for run in "$runs"/*.run; do
    found=$((found + 1))
    # Each pass's frame hash, then the run's name and its results as in a .expected file. Windows's C
    # library ends its lines with CR LF; the lines themselves must match.
    desktop_out="$("$desktop" --hashes "$run")"
    other_out="$("${other[@]}" --hashes "$run" | tr -d '\r')"
    if [ "$desktop_out" != "$other_out" ]; then
        differing=$((differing + 1))
        echo "$(basename "$run"): the $name build differs from the desktop build"
        diff -u --label desktop --label "$name" <(echo "$desktop_out") <(echo "$other_out") | head -n 40 || true
    else
        echo "$(basename "$run"): the same in both, $(echo "$desktop_out" | grep -c '^[0-9]') passes," \
             "$(echo "$desktop_out" | grep -E '^(height|total-score|final-frame-hash) ' | tr '\n' ' ')"
    fi
done
[ "$found" -gt 0 ] || { echo "no .run files in $runs" >&2; exit 1; }
[ "$differing" -eq 0 ]
