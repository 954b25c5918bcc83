#!/usr/bin/env bash
# soak.sh -- builds the game with AddressSanitizer and UndefinedBehaviorSanitizer and plays a million seeded passes of random input.
#
#   tools/soak.sh [--short] [--passes N] [--seed S] [--build-dir DIR]
#
#   --short      40,000 passes: the run ./check makes
#   --passes N   passes to play (default 1,000,000)
#   --seed S     the input's random seed (default 1)
#   --build-dir  the sanitizer build (default build-soak); only the soak program and the game library are built
#
# Exit status 0 when the soak passed with no sanitizer report; otherwise the soak's or the sanitizer's.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-soak"
passes=1000000
seed=1
while [ $# -gt 0 ]; do
    case "$1" in
        --short) passes=40000; seed=2 ;;
        --passes) passes="$2"; shift ;;
        --seed) seed="$2"; shift ;;
        --build-dir) build="$2"; shift ;;
        -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
        *) echo "soak.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done

jobs="$(nproc)"
[ "$jobs" -gt 2 ] && jobs=2
mkdir -p "$build"
echo "soak.sh: building the sanitizer build in $build"
start=$(date +%s)
# Optimised as the release is, with line numbers for the sanitizers' reports.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYHOOK_SANITIZE=ON >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$jobs" --target skyhook_soak
echo "soak.sh: built in $(( $(date +%s) - start )) s"

# Undefined behaviour stops the soak (the build also makes it unrecoverable); leaks are reported at exit.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=4}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
start=$(date +%s)
status=0
"$build/skyhook_soak" "$passes" "$seed" --require-sanitizers || status=$?
echo "soak.sh: $passes passes in $(( $(date +%s) - start )) s, exit status $status"
exit "$status"
