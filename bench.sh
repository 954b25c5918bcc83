#!/usr/bin/env bash
# bench.sh -- installs what is missing, builds Skyhook Tower and its measurement programs (release) and prints its measured speed beside the yardsticks.
# (The measurement sources live in the folder bench/, so this command carries its .sh.)
#
#   ./bench.sh [--build-dir DIR] [--repetitions N]
#
# DIR defaults to build-bench, apart from ./check's build so a measurement never races a test build.
# Each figure is the median of N repetitions (default 3), each taken in turn with its yardstick.
# A run takes about eight minutes; it starts its own X servers and needs no display or sound card.
set -euo pipefail
cd "$(dirname "$0")"

build=build-bench
repetitions=3
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) build="$2"; shift 2 ;;
        --repetitions) repetitions="$2"; shift 2 ;;
        *) echo "usage: $0 [--build-dir DIR] [--repetitions N]" >&2; exit 2 ;;
    esac
done

source tools/dependencies.sh
# The build configures the tests too, so their packages are needed; then Google Benchmark.
install_missing "${PLAY_PACKAGES[@]}" "${CHECK_PACKAGES[@]}" libbenchmark-dev

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target skyhook_bench_all -j"$(nproc)"
bench/web_budgets.sh --repetitions "$repetitions" || echo "bench: the page's budgets could not be measured (see above)" >&2
bench/windows_budgets.sh --repetitions "$repetitions" || echo "bench: the Windows build's figures could not be measured (see above)" >&2
exec /usr/bin/python3 bench/measure.py "$build" --repetitions "$repetitions"
