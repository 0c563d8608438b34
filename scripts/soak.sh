#!/usr/bin/env bash
# The soak run outside CI: the real window offscreen on the built-in emulator through 100 000 knob
# changes, 1 000 performance switches and 20 user-bank receives (about 10 minutes), with resident
# memory sampled along the way, under AddressSanitizer and LeakSanitizer.
#
#   scripts/soak.sh [build-dir] [-- soak options]     (default: build-soak, an ASan build)
#   scripts/soak.sh build-soak -- --knob-changes 5000 --switches 50 --receives 2
#
# Fails when memory grows beyond the tolerance after the warm-up, a message box came up, or
# LeakSanitizer reports a leak.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
"$repo/scripts/deps.sh"
build=$repo/build-soak
if [[ $# -gt 0 && $1 != -- ]]; then
    build=$1
    shift
fi
[[ ${1:-} == -- ]] && shift

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DSONVIRELLE_SANITIZE=ON -DSONVIRELLE_BENCH=ON
fi
cmake "$build" -DSONVIRELLE_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target sonvirelle_soak

export QT_QPA_PLATFORM=offscreen
# A small quarantine, so that freed memory held back for use-after-free checks does not pass
# for growth.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16}
export LSAN_OPTIONS=suppressions=$repo/tests/lsan.supp
exec nice -n 10 "$build/bin/sonvirelle_soak" "$@"
