#!/usr/bin/env bash
# Builds everything and runs every test: the Windows build under Wine, then the pure logic natively with
# sanitizers, then its fuzzers for a bounded time. Each stage starts with a heading; a summary of the tests
# run and passed and the time taken closes the run. Exits non-zero when anything fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
logs="$root/build/test-logs"
mkdir -p "$logs"
rm -f "$logs"/*.log

stages=(
    "Packages and the Wine prefix"
    "Formatting"
    "Windows build"
    "Windows tests under Wine"
    "Native build with sanitizers"
    "Native tests"
    "versionlib Release builds"
    "Fuzzers"
)
jobs="$(nproc)"
fuzz_seconds="${EVERTHRUST_FUZZ_SECONDS:-20}"
stage=0
stage_open=false
started=$SECONDS
stage_started=$SECONDS
timings=()

# Notes the time of the stage under way.
close_stage() {
    if $stage_open; then
        timings+=("$(printf '  %-34s %5ss' "${stages[stage - 1]}" $((SECONDS - stage_started)))")
        stage_open=false
    fi
}

# Closes the stage under way and opens the next one.
heading() {
    close_stage
    stage=$((stage + 1))
    stage_open=true
    stage_started=$SECONDS
    printf '\n==== [%d/%d] %s ====\n' "$stage" "${#stages[@]}" "${stages[stage - 1]}"
}

# From ctest's closing line in the log, "<passed> <run>"; "0 0" when the log or the line is missing.
ctest_counts() {
    local log="$1" line="" run failed
    [[ -f "$log" ]] && line="$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\2 \1/p' "$log" | tail -1)"
    read -r run failed <<<"${line:-0 0}"
    echo "$((run - failed)) $run"
}

summary() {
    local status=$?
    close_stage
    local windows native fuzz_run fuzz_passed
    windows=($(ctest_counts "$logs/windows-tests.log"))
    native=($(ctest_counts "$logs/native-tests.log"))
    fuzz_run=0
    fuzz_passed=0
    if [[ -f "$logs/fuzz.log" ]]; then
        fuzz_passed=$(grep -cE '^[a-z_]+ +passed: ' "$logs/fuzz.log" || true)
        fuzz_run=$((fuzz_passed + $(grep -cE '^[a-z_]+ +FAILED ' "$logs/fuzz.log" || true)))
    fi
    local passed=$((windows[0] + native[0] + fuzz_passed))
    local run=$((windows[1] + native[1] + fuzz_run))
    local elapsed=$((SECONDS - started))

    printf '\n==== Summary ====\n'
    printf '%s\n' "${timings[@]}"
    printf '  %-34s %s of %s passed\n' "Windows tests (ctest under Wine)" "${windows[0]}" "${windows[1]}" \
        "Native tests (ctest, sanitizers)" "${native[0]}" "${native[1]}" \
        "Fuzzers (${fuzz_seconds} s each)" "$fuzz_passed" "$fuzz_run"
    printf '  %-34s %dm %02ds on %s cores\n' "Time taken" $((elapsed / 60)) $((elapsed % 60)) "$(nproc)"
    if ((status != 0)); then
        printf '  FAILED in stage [%d/%d] %s (exit code %d)\n' "$stage" "${#stages[@]}" \
            "${stages[stage - 1]}" "$status"
    fi
    # One plain line for readers of the run, counting what ran above.
    printf 'Total: %d passed, %d failed\n' "$passed" "$((run - passed))"
    exit "$status"
}
trap summary EXIT

heading
"$root/tools/setup.sh"

heading
# Formatting is part of passing: a source file that clang-format would change fails the run.
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "Every source file is formatted."

# The presets turn warnings into errors, so this build is the one tools/demo.sh made, not a new one.
heading
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

heading
# Wine started fully before the first test program, only now, through the emulator the tests use: a server
# that timed out during a long build would leave the first test programs racing to start one each, and a cold
# start inside a test program's time limit (the listing of its tests among them) can exceed it.
export WINEPREFIX="$root/build/wineprefix"
"$root/tools/wine-run.sh" cmd /c exit
ctest --preset windows -j "$jobs" --output-on-failure | tee "$logs/windows-tests.log"

heading
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"

heading
ctest --preset native -j "$jobs" --output-on-failure | tee "$logs/native-tests.log"

heading
# versionlib as mod authors use it: Release builds for Linux and for Windows, beside the sanitizer build above.
cmake --preset versionlib >/dev/null
cmake --build --preset versionlib -j "$jobs"
cmake --preset versionlib-windows >/dev/null
cmake --build --preset versionlib-windows -j "$jobs"

heading
# Each fuzzer for 20 seconds, two at a time (EVERTHRUST_FUZZ_JOBS): about a minute.
"$root/tools/fuzz.sh" "$fuzz_seconds" | tee "$logs/fuzz.log"
