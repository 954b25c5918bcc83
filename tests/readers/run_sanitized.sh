#!/usr/bin/env bash
# run_sanitized.sh -- builds the picture and sound readers' tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
#
#   tests/readers/run_sanitized.sh BUILD_DIR
#
# The tables of damaged files pass in the release build even when a reader looks a byte past the end of
# one; here such a read stops the run with the sanitizer's report. BUILD_DIR may be the soak's sanitizer
# build (tools/soak.sh configures it the same way), so the game library is built once for both.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:?usage: run_sanitized.sh BUILD_DIR}"
jobs="$(nproc)"
[ "$jobs" -gt 2 ] && jobs=2
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYHOOK_SANITIZE=ON >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$jobs" --target skyhook_reader_tests
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
exec "$build/skyhook_reader_tests"
