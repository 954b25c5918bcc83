#!/usr/bin/env bash
# fuzz.sh -- builds the libFuzzer targets with clang and runs each one: a million executions, or a short run for ./check.
#
#   tools/fuzz.sh [--short] [--runs N] [--build-dir DIR] [TARGET...]
#
#   TARGET       picture, sound, unpacked_picture, recorded_run (default: every target that is built)
#   --short      20,000 executions of each (at most 2 minutes each), a fixed random seed: the check run
#   --runs N     N executions of each (default 1,000,000)
#   --build-dir  where the clang build, the working corpora, the logs and any crashing inputs go
#                (default build-fuzz)
#
# Each target starts from the hand-made inputs in fuzz/seeds/ (fuzz/make_seeds.py) and the game's own
# pictures, sounds and recorded runs (tests/runs/).
# Exit status 0 when no target crashed, leaked, hung or broke a check; otherwise 1, with the log's tail,
# and the input that did it left under <build-dir>/artifacts/.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
runs=1000000
short=0
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --short) short=1; runs=20000 ;;
        --runs) runs="$2"; shift ;;
        --build-dir) build="$2"; shift ;;
        -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
        -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
        *) targets+=("$1") ;;
    esac
    shift
done

source "$root/tools/dependencies.sh"
# clang and its fuzzing runtime; llvm gives the symbolizer that turns crash stacks into file:line.
install_missing clang-14 libclang-rt-14-dev llvm-14

jobs="$(nproc)"
[ "$jobs" -gt 2 ] && jobs=2
mkdir -p "$build"
echo "fuzz.sh: configuring and building the fuzz targets in $build"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSKYHOOK_FUZZ=ON -DSKYHOOK_TESTS=OFF >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$jobs" --target fuzzers

if [ ${#targets[@]} -eq 0 ]; then
    for t in picture sound unpacked_picture recorded_run; do
        [ -x "$build/fuzz_$t" ] && targets+=("$t")
    done
fi
if [ ! -e "$root/platform/recorded_run.h" ]; then
    echo "fuzz.sh: note: platform/recorded_run.h does not exist yet, so the recorded-run reader is not fuzzed"
fi

# The game's own files as starting inputs. The picture target reads 16 bytes after the file saying how
# to cut and draw it: each picture goes in whole (masked, filtered) and cut into 16 x 16 cells.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/picture" "$seeds/sound" "$seeds/unpacked_picture" "$seeds/recorded_run"
for png in "$root"/graphics/*.png; do
    [ -e "$png" ] || continue
    name="$(basename "$png" .png)"
    { cat "$png"; printf '\006\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000'; } >"$seeds/picture/$name-whole"
    { cat "$png"; printf '\003\021\000\021\000\001\000\006\000\000\000\200\000\200\000\000'; } >"$seeds/picture/$name-cells"
done
for wav in "$root"/sounds/*.wav; do
    [ -e "$wav" ] && cp "$wav" "$seeds/sound/"
done
for run in "$root"/tests/runs/*.run; do
    [ -e "$run" ] && cp "$run" "$seeds/recorded_run/"
done

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
[ -x /usr/bin/llvm-symbolizer-14 ] && export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14

declare -A maxLength=([picture]=16384 [sound]=65536 [recorded_run]=16384)
summary="$build/fuzz-summary.txt"
: >"$summary"
failed=0
mkdir -p "$build/artifacts" "$build/logs"
for t in "${targets[@]}"; do
    binary="$build/fuzz_$t"
    if [ ! -x "$binary" ]; then
        echo "fuzz.sh: no target fuzz_$t in $build" >&2
        failed=1
        continue
    fi
    corpus="$build/corpus/$t"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    log="$build/logs/$t.log"
    # No file of a few kilobytes may make a loader ask for half a gigabyte at once.
    options=(-runs="$runs" -max_len="${maxLength[$t]:-16384}" -timeout=30 -rss_limit_mb=2048 -malloc_limit_mb=512
             -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-")
    [ "$short" -eq 1 ] && options+=(-seed=1 -max_total_time=120)
    [ -f "$root/fuzz/$t.dict" ] && options+=(-dict="$root/fuzz/$t.dict")
    inputs=("$corpus" "$seeds/$t")
    [ -d "$root/fuzz/seeds/$t" ] && inputs+=("$root/fuzz/seeds/$t")
    echo "fuzz.sh: fuzz_$t, $runs executions"
    start=$(date +%s)
    status=0
    "$binary" "${options[@]}" "${inputs[@]}" >"$log" 2>&1 || status=$?
    seconds=$(( $(date +%s) - start ))
    executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    # libFuzzer's own rate reads 0 for a run under a second.
    [ -n "$executed" ] && [ "$seconds" -gt 0 ] && rate=$(( executed / seconds ))
    final="$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE)' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*' || true)"
    if [ "$status" -eq 0 ]; then
        line="fuzz_$t: ${executed:-?} executions in ${seconds} s (${rate:-?}/s), ${final:-no coverage line}, nothing found"
    else
        failed=1
        line="fuzz_$t: FAILED (exit $status) after ${executed:-?} executions in ${seconds} s; log $log"
        echo "---- last lines of $log ----"
        tail -n 60 "$log"
        echo "---- inputs kept: ----"
        ls -l "$build/artifacts" | grep -- "$t-" || true
    fi
    echo "$line" | tee -a "$summary"
done
exit "$failed"
