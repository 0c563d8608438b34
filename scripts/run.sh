#!/usr/bin/env bash
# Builds the editor and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
# The same compiler as the test build, so what the tests passed is what runs.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
    -DSONVIRELLE_TESTS=OFF
cmake --build build -j"$(nproc)"

exec build/bin/sonvirelle "$@"
