#!/usr/bin/env bash
# Builds the fuzzers of the pure logic (preset "fuzz", clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given number of seconds, 20 by default. Every run starts
# with the seed corpus and the regression cases in tests/fuzz/corpus/<name>; what it learns is kept in
# build/fuzz/corpus/<name> for the next run. Exits non-zero when any fuzzer finds a crash or a broken
# property; the input is then in build/fuzz/artifacts/<name>/ and the output in build/fuzz/logs/<name>.log.
# EVERTHRUST_FUZZ_JOBS fuzzers run at once (2 by default).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${1:-20}"
parallel="${EVERTHRUST_FUZZ_JOBS:-2}"
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: tools/fuzz.sh [seconds]" >&2; exit 2; }

"$root/tools/setup.sh"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 4

build="$root/build/fuzz"
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}"
# One fuzzer per seed corpus folder.
names=()
for corpus in "$root"/tests/fuzz/corpus/*/; do
    names+=("$(basename "$corpus")")
done
rm -f "$build"/logs/*.status

# Runs one fuzzer and leaves its exit status beside its output.
run() {
    local name="$1" status=0
    mkdir -p "$build/corpus/$name" "$build/artifacts/$name" "$build/logs"
    "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=1 -dict="$root/tests/fuzz/dict/$name.dict" \
        -artifact_prefix="$build/artifacts/$name/" \
        "$build/corpus/$name" "$root/tests/fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1 || status=$?
    echo "$status" >"$build/logs/$name.status"
}

for name in "${names[@]}"; do
    while (($(jobs -rp | wc -l) >= parallel)); do
        wait -n || true
    done
    run "$name" &
done
wait

failed=0
for name in "${names[@]}"; do
    log="$build/logs/$name.log"
    status="$(cat "$build/logs/$name.status")"
    if [[ "$status" == 0 ]]; then
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
        cov="$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' || true)"
        printf '%-24s passed: %s runs in %ss, %s\n' "$name" "$runs" "$seconds" "$cov"
    else
        printf '%-24s FAILED (exit %s); the input is in %s\n' "$name" "$status" "$build/artifacts/$name/"
        tail -n 40 "$log"
        failed=1
    fi
done
exit "$failed"
