#!/usr/bin/env bash
# Builds everything and runs every test: the Windows build under Wine, then the pure logic natively with
# sanitizers, then its fuzzers for a bounded time. Exits non-zero when anything fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/tools/setup.sh"

# Formatting is part of passing: a source file that clang-format would change fails the run.
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

jobs="$(nproc)"
cmake --preset windows -DEVERTHRUST_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build --preset windows -j "$jobs"
# One Wine server for the whole run, started only now: a server that timed out during a long build would
# leave the first test programs racing to start one each. One already running serves too.
WINEPREFIX="$root/build/wineprefix" wineserver -p30 2>/dev/null || true
ctest --preset windows -j "$jobs"

cmake --preset native -DEVERTHRUST_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

# Each fuzzer for 20 seconds, two at a time: about a minute on a two-core machine.
"$root/tools/fuzz.sh" "${EVERTHRUST_FUZZ_SECONDS:-20}"
