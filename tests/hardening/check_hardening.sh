#!/usr/bin/env bash
# check_hardening.sh -- checks that a built game binary carries the release hardening: PIE, full RELRO, stack protector, fortified calls.
#
#   tests/hardening/check_hardening.sh BINARY [compile_commands.json]
#
# Reads the ELF headers with readelf. Fortified calls show as __*_chk symbols; a binary that happens to
# call no fortifiable function has none, and then the compile commands must show -D_FORTIFY_SOURCE=2 with
# optimisation for every source instead. Exit status 0 when everything is in place, 1 otherwise.
set -uo pipefail

binary="${1:?usage: check_hardening.sh BINARY [compile_commands.json]}"
commands="${2:-}"
command -v readelf >/dev/null || { echo "readelf (binutils) is needed" >&2; exit 1; }
[ -f "$binary" ] || { echo "no such binary: $binary" >&2; exit 1; }

failures=0
verdict() {  # verdict NAME OK DETAIL
    if [ "$2" -eq 0 ]; then
        echo "ok      $1"
    else
        echo "MISSING $1: $3"
        failures=$((failures + 1))
    fi
}

header="$(readelf -h -W "$binary")"
segments="$(readelf -l -W "$binary")"
dynamic="$(readelf -d -W "$binary")"
symbols="$(readelf --dyn-syms -W "$binary")"

grep -qE 'Type:[[:space:]]+DYN' <<<"$header"
verdict "position-independent executable (ELF type DYN)" $? "$(grep -E 'Type:' <<<"$header" | xargs)"

grep -q 'GNU_RELRO' <<<"$segments"
verdict "read-only relocations (GNU_RELRO segment)" $? "no GNU_RELRO program header"

grep -qE '\(FLAGS\)[[:space:]].*BIND_NOW|\(FLAGS_1\)[[:space:]].*NOW' <<<"$dynamic"
verdict "full RELRO (BIND_NOW)" $? "neither FLAGS BIND_NOW nor FLAGS_1 NOW in the dynamic section"

! grep -E 'GNU_STACK' <<<"$segments" | grep -q 'RWE'
verdict "non-executable stack" $? "GNU_STACK is RWE"

grep -q '__stack_chk_fail' <<<"$symbols"
verdict "stack protector (__stack_chk_fail)" $? "no __stack_chk_fail symbol"

fortified="$(grep -oE '__[a-z0-9_]+_chk\b' <<<"$symbols" | grep -v '^__stack_chk' | sort -u | tr '\n' ' ')"
if [ -n "$fortified" ]; then
    verdict "fortified libc calls ($fortified)" 0 ""
elif [ -n "$commands" ] && [ -f "$commands" ]; then
    # No fortifiable call survived optimisation: the flags must still have been given to every source.
    total="$(grep -c '"command"' "$commands")"
    good="$(grep '"command"' "$commands" | grep -- '-D_FORTIFY_SOURCE=2' | grep -cE -- ' -O[1-3s]')"
    [ "$total" -gt 0 ] && [ "$good" -eq "$total" ]
    verdict "fortified libc calls (no __*_chk symbol; -D_FORTIFY_SOURCE=2 with -O on $good of $total sources)" $? \
        "only $good of $total sources were built fortified and optimised"
else
    verdict "fortified libc calls" 1 "no __*_chk symbol and no compile commands to check instead"
fi

[ "$failures" -eq 0 ] && echo "$binary is hardened" || echo "$binary lacks $failures hardening feature(s)"
[ "$failures" -eq 0 ]
