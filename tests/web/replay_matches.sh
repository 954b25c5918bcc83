#!/usr/bin/env bash
# replay_matches.sh -- replays every committed recorded run in the browser build (under Node) and in this desktop
# build, and fails on any difference: heights, counts, totals, end passes, and the frame hash of every pass.
#
#   tests/web/replay_matches.sh DESKTOP_REPLAY WEB_REPLAY_JS RUNS_FOLDER
set -euo pipefail
desktop="$1" web="$2" runs="$3"
if [ ! -f "$web" ]; then
    echo "no browser build at $web: build it with ./web.sh --build-only (./check does)" >&2
    exit 1
fi
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
shopt -s nullglob
found=0 differing=0
for run in "$runs"/*.run; do
    found=$((found + 1))
    # Each pass's frame hash, then the run's name and its results as in a .expected file.
    desktop_out="$("$desktop" --hashes "$run")"
    web_out="$(node "$web" --hashes "$run")"
    if [ "$desktop_out" != "$web_out" ]; then
        differing=$((differing + 1))
        echo "$(basename "$run"): the browser build differs from the desktop build"
        diff -u --label desktop --label browser <(echo "$desktop_out") <(echo "$web_out") | head -n 40 || true
    else
        echo "$(basename "$run"): the same in both, $(echo "$desktop_out" | grep -c '^[0-9]') passes," \
             "$(echo "$desktop_out" | grep -E '^(height|total-score|final-frame-hash) ' | tr '\n' ' ')"
    fi
done
[ "$found" -gt 0 ] || { echo "no .run files in $runs" >&2; exit 1; }
[ "$differing" -eq 0 ]
