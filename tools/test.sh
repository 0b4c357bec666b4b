#!/usr/bin/env bash
# Builds everything and runs every test: the Windows build under Wine, then the pure logic natively with
# sanitizers, then its fuzzers for a bounded time. Exits non-zero when anything fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/tools/setup.sh"

jobs="$(nproc)"
# One Wine server for the whole run instead of one per test program start; one already running serves too.
WINEPREFIX="$root/build/wineprefix" wineserver -p30 2>/dev/null || true
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

# Each fuzzer for 20 seconds, two at a time: about a minute on a two-core machine.
"$root/tools/fuzz.sh" "${EVERTHRUST_FUZZ_SECONDS:-20}"
