#!/usr/bin/env bash
# same_tarball.sh -- packs the portable tarball twice from the same built game, seconds apart and under different
# umasks, and fails unless the two are the same bytes: the same sources give the same tarball.
#
#   tests/portable/same_tarball.sh SKYHOOK VERSION
set -euo pipefail
binary="$1" version="$2"
if [ ! -f "$binary" ]; then
    echo "no portable build at $binary: ./portable.sh --build-only makes it" >&2
    exit 1
fi
pack="$(dirname "$0")/../../dist/portable/pack.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
(umask 022 && "$pack" "$binary" "$version" "$scratch/first")
sleep 2
(umask 077 && "$pack" "$binary" "$version" "$scratch/second")
name="skyhook-$version-linux-x86_64.tar.gz"
first="$(sha256sum < "$scratch/first/$name")" second="$(sha256sum < "$scratch/second/$name")"
echo "first:  ${first%% *}"
echo "second: ${second%% *}"
if [ "$first" != "$second" ]; then
    echo "FAILED: the two tarballs differ:" >&2
    diff <(tar -tvzf "$scratch/first/$name") <(tar -tvzf "$scratch/second/$name") >&2 || true
    exit 1
fi
echo "the same bytes, $(stat -c %s "$scratch/first/$name") of them"
