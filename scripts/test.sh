#!/usr/bin/env bash
# Installs what is missing, builds Orvanta with its tests and runs every test.
# ORVANTA_SANITIZE=ON builds and runs them under AddressSanitizer and UBSan.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/install-deps.sh"
sanitize="${ORVANTA_SANITIZE:-OFF}"
# Warnings fail the build in CI only; a build by hand reports them and goes on.
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
build="$top/build-test"
[ "$sanitize" = "ON" ] && build="$top/build-asan"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_TESTS=ON \
      -DORVANTA_SANITIZE="$sanitize" -DORVANTA_WERROR="$werror" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
