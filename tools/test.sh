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
# Wine started fully before the first test program, only now, through the emulator the tests use: a server
# that timed out during a long build would leave the first test programs racing to start one each, and a cold
# start inside a test program's time limit (the listing of its tests among them) can exceed it.
export WINEPREFIX="$root/build/wineprefix"
"$root/tools/wine-run.sh" cmd /c exit
ctest --preset windows -j "$jobs" --output-on-failure

cmake --preset native -DEVERTHRUST_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs" --output-on-failure

# versionlib as mod authors use it: Release builds for Linux and for Windows, beside the sanitizer build above.
cmake --preset versionlib >/dev/null
cmake --build --preset versionlib -j "$jobs"
cmake --preset versionlib-windows >/dev/null
cmake --build --preset versionlib-windows -j "$jobs"

# Each fuzzer for 20 seconds, two at a time (EVERTHRUST_FUZZ_JOBS): about a minute.
"$root/tools/fuzz.sh" "${EVERTHRUST_FUZZ_SECONDS:-20}"
