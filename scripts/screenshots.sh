#!/usr/bin/env bash
# Makes the README's screenshots (docs/screenshots/) from the real program: the editor offscreen,
# a demonstration bank received from the zq4n emulator over a private JACK server.
#   scripts/screenshots.sh [OUTPUT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/screenshots}

scripts/deps.sh
# The automation hook drives the editor; only the test build carries it.
build=${SONVIRELLE_TEST_BUILD:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DSONVIRELLE_SANITIZE=ON -DSONVIRELLE_FUZZ=ON -DSONVIRELLE_AUTOMATION=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target sonvirelle zq4n-emulator

export JACK_DEFAULT_SERVER=sonvirelle-shots-$$ JACK_NO_AUDIO_RESERVATION=1
export ASAN_OPTIONS=detect_leaks=0
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >/dev/null 2>&1 &
jack_pid=$!
trap 'kill $jack_pid 2>/dev/null; wait $jack_pid 2>/dev/null' EXIT
jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 10 >/dev/null

/usr/bin/python3 scripts/screenshots.py "$build/bin" "$output"
