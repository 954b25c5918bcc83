#!/usr/bin/env bash
# bench.sh -- installs what is missing, builds Skyhook Tower and its measurement programs (release) and prints its measured speed and latency beside the yardsticks.
# (The measurement sources live in the folder bench/, so this command carries its .sh.)
#
#   ./bench.sh [--build-dir DIR] [--repetitions N] [--only latency]
#
# DIR defaults to build-bench, apart from ./check's build so a measurement never races a test build.
# Each figure is the median of N repetitions (default 3), each taken in turn with its yardstick.
# --only latency measures what the frame loop and the mixer's setting change, in about ten minutes: pointer
# to picture and press to sound on the desktop (on PulseAudio and on PipeWire) and in the browsers, holes in
# the game's sound on a busy machine, CPU playing and paused, pacing.
# A whole run takes about twenty minutes; it starts its own X and sound servers and needs no display
# or sound card.
set -euo pipefail
cd "$(dirname "$0")"

build=build-bench
repetitions=3
only=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) build="$2"; shift 2 ;;
        --repetitions) repetitions="$2"; shift 2 ;;
        --only) [ "${2:-}" = latency ] || { echo "$0: --only takes 'latency'" >&2; exit 2; }
                only=(--only latency); shift 2 ;;
        *) echo "usage: $0 [--build-dir DIR] [--repetitions N] [--only latency]" >&2; exit 2 ;;
    esac
done

source tools/dependencies.sh
# The build configures the tests too, so their packages are needed; then Google Benchmark and the sound server.
install_missing "${PLAY_PACKAGES[@]}" "${CHECK_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target skyhook_bench_all -j"$(nproc)"
bench/web_budgets.sh --repetitions "$repetitions" "${only[@]}" ||
    echo "bench: the page's figures could not all be measured (see above)" >&2
if [ ${#only[@]} -eq 0 ]; then
    bench/windows_budgets.sh --repetitions "$repetitions" ||
        echo "bench: the Windows build's figures could not be measured (see above)" >&2
fi
status=0
/usr/bin/python3 bench/measure.py "$build" --repetitions "$repetitions" "${only[@]}" || status=1
echo
/usr/bin/python3 bench/latency.py "$build" --repetitions "$repetitions" || status=1
# On Wayland: the picture's size and sharpness under Weston and sway (not with --only latency), and CPU
# playing and paused beside the bare program presenting the same way.
echo
if [ ${#only[@]} -eq 0 ]; then
    /usr/bin/python3 bench/wayland_figures.py "$build" || status=1
else
    /usr/bin/python3 bench/wayland_figures.py "$build" --cpu-only || status=1
fi
# Holes in the game's sound at its own setting while a busy process holds every core, on each sound server:
# at least five runs each.
for server in pulseaudio pipewire; do
    echo
    /usr/bin/python3 bench/mixer_gaps.py "$build" --server "$server" --runs "$((repetitions > 5 ? repetitions : 5))" \
        --seconds 8 || status=1
done
exit "$status"
