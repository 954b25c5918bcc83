#!/usr/bin/env bash
# windows_budgets.sh -- builds the Windows build with its measurement programs and measures it under Wine (called by ./bench.sh).
#
#   bench/windows_budgets.sh [--repetitions N]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/dependencies.sh
install_missing "${WINDOWS_CHECK_PACKAGES[@]}" xvfb openbox python3-xlib
./windows.sh --build-only >/dev/null
cmake --build build-windows/game --target skyhook_bench_all -j"$(nproc)" >/dev/null
exec /usr/bin/python3 bench/wine_measure.py build-windows "$@"
