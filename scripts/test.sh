#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test,
# with a private JACK server for the tests that exchange real MIDI.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/deps.sh

# A file out of format fails the run before half an hour of building.
scripts/check-format.sh

build=${SONVIRELLE_TEST_BUILD:-build-test}
# clang, so that the libFuzzer targets build in the same tree and run briefly as tests. The
# benchmarks are built and run in the Release tree only (no test runs them).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DSONVIRELLE_SANITIZE=ON -DSONVIRELLE_FUZZ=ON -DSONVIRELLE_AUTOMATION=ON -DSONVIRELLE_BENCH=OFF
cmake --build "$build" -j"$(nproc)"

# The Debian package from its own Release build; the package test installs it on a clean Debian.
echo "Building the Debian package"
SONVIRELLE_DEB=$(scripts/package.sh)
export SONVIRELLE_DEB

# Everything the tests write goes to a scratch folder: settings, JACK's files.
scratch=$(mktemp -d /tmp/sonvirelle-test.XXXXXX)
jack_pid=
cleanup() {
    [[ -n "$jack_pid" ]] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

export XDG_CONFIG_HOME=$scratch/config
export XDG_DATA_HOME=$scratch/data
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export JACK_DEFAULT_SERVER=sonvirelle-test-$$
export JACK_NO_AUDIO_RESERVATION=1

# Realtime scheduling (the default; root may use it) and 1024-frame periods: a server that has
# to compete with the test processes for the CPU overruns, and an overrun drops or duplicates MIDI
# events. Without realtime rights jackd says so and carries on without it.
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$scratch/jackd.log" 2>&1 &
jack_pid=$!
if ! jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 10 >/dev/null 2>&1; then
    echo "The JACK server did not start; see its log:" >&2
    cat "$scratch/jackd.log" >&2
    exit 1
fi

ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
