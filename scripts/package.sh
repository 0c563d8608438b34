#!/usr/bin/env bash
# Builds the Debian package from a plain Release build (no sanitizers, tests or benchmarks) and
# prints the path of the .deb. SONVIRELLE_PACKAGE_BUILD names the build folder (build-package).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh >&2

build=${SONVIRELLE_PACKAGE_BUILD:-build-package}
# The distribution's hardening flags, as Debian builds its own packages: stack protector,
# read-only relocations bound at start (bind-now), _FORTIFY_SOURCE. (Clang 14 with Debian 12's
# C library leaves the fortified calls out of C++ code; GCC 12 would put them in but stops on a
# false -Wrestrict warning in the standard library.)
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" \
    -DSONVIRELLE_SANITIZE=OFF -DSONVIRELLE_TESTS=OFF -DSONVIRELLE_BENCH=OFF \
    -DSONVIRELLE_FUZZ=OFF -DSONVIRELLE_AUTOMATION=OFF >&2
cmake --build "$build" -j"${SONVIRELLE_JOBS:-$(nproc)}" >&2
rm -f "$build"/sonvirelle_*.deb
(cd "$build" && cpack -G DEB >&2)
deb=$(find "$PWD/$build" -maxdepth 1 -name 'sonvirelle_*.deb' -print -quit)
[[ -n "$deb" ]] || { echo "cpack made no package" >&2; exit 1; }
echo "$deb"
