#!/usr/bin/env bash
# web_budgets.sh -- builds the page and measures it in headless Chromium and Firefox ESR: its budgets, then its latency (called by ./bench.sh).
#
#   bench/web_budgets.sh [--repetitions N] [--only latency|start]
#
# --only start measures the bytes and the start alone (its steps, in Chromium and Firefox ESR).
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=(--repetitions 3)
budgets=1
latency=1
only_start=()
while [ $# -gt 0 ]; do
    case "$1" in
        --repetitions) repetitions=(--repetitions "$2"); shift 2 ;;
        --only)
            case "$2" in
                latency) budgets=0 ;;
                start) latency=0; only_start=(--only start) ;;
                *) echo "usage: $0 [--repetitions N] [--only latency|start]" >&2; exit 2 ;;
            esac
            shift 2 ;;
        *) echo "usage: $0 [--repetitions N] [--only latency|start]" >&2; exit 2 ;;
    esac
done
source tools/dependencies.sh
install_missing "${PAGE_PACKAGES[@]}"
install_page_modules
./web.sh --build-only >/dev/null
status=0
if [ "$budgets" -eq 1 ]; then
    node bench/web_measure.mjs build-web/site "${repetitions[@]}" "${only_start[@]}" || status=1
    echo
fi
if [ "$latency" -eq 1 ]; then
    node bench/web_latency.mjs build-web/site "${repetitions[@]}" || status=1
fi
exit "$status"
