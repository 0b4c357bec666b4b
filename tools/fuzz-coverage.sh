#!/usr/bin/env bash
# Measures which lines of the plugin's sources the fuzzers' corpora reach: builds the fuzzers with clang's
# source-based coverage (preset "fuzz-coverage"), runs each once over its corpus (the seeds in
# tests/fuzz/corpus and what tools/fuzz.sh has learnt in build/fuzz/corpus) and prints llvm-cov's report.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/tools/setup.sh"
cmake --preset fuzz-coverage >/dev/null
cmake --build --preset fuzz-coverage -j 4

build="$root/build/fuzz-coverage"
# One fuzzer per seed corpus folder.
names=()
for corpus in "$root"/tests/fuzz/corpus/*/; do
    names+=("$(basename "$corpus")")
done
rm -rf "$build/profiles"
mkdir -p "$build/profiles"
objects=()
for name in "${names[@]}"; do
    # libFuzzer may write to the first folder it is given, so that one is a scratch folder.
    mkdir -p "$build/profiles/scratch-$name"
    corpora=("$build/profiles/scratch-$name" "$root/tests/fuzz/corpus/$name")
    [[ -d "$root/build/fuzz/corpus/$name" ]] && corpora+=("$root/build/fuzz/corpus/$name")
    LLVM_PROFILE_FILE="$build/profiles/$name.profraw" "$build/bin/fuzz_$name" -runs=0 "${corpora[@]}" \
        >"$build/profiles/$name.log" 2>&1
    objects+=(-object "$build/bin/fuzz_$name")
done
llvm-profdata-14 merge -sparse "$build"/profiles/*.profraw -o "$build/profiles/all.profdata"
llvm-cov-14 report -instr-profile="$build/profiles/all.profdata" "${objects[@]:1}" \
    -ignore-filename-regex='^/usr/|/tests/'
