#!/usr/bin/env bash
# Builds the editor and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
# The same compiler as the test build, so what the tests passed is what runs.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++
cmake --build build -j"$(nproc)"

if [[ -x build/bin/sonvirelle ]]; then
    exec build/bin/sonvirelle "$@"
fi
echo "Everything is built (programs in build/bin/); the editor window itself is not part of"
echo "this version yet. Available now: $(ls build/bin 2>/dev/null | tr '\n' ' ')"
