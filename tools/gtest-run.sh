#!/usr/bin/env bash
# Runs a GoogleTest program through the command in front of it (the emulator) and passes only when the
# program ends with status 0 and has printed GoogleTest's closing summary, "[  PASSED  ] N tests.". A program
# that ends before its summary therefore fails however it ends, and one whose tests failed fails by its
# status. CTest cannot ask for both itself: a test with a pass expression has its status ignored. The listing
# of the tests (--gtest_list_tests) has no summary and is passed on as it is.
#
#   tools/gtest-run.sh EMULATOR... PROGRAM.exe [ARGUMENT...]
set -uo pipefail

for argument in "$@"; do
    if [[ "$argument" == --gtest_list_tests ]]; then
        exec "$@"
    fi
done

output="$(mktemp)"
trap 'rm -f "$output"' EXIT
"$@" | tee "$output"
status="${PIPESTATUS[0]}"
if ((status != 0)); then
    exit "$status"
fi
if ! grep -Eq '^\[  PASSED  \] [0-9]+ tests?\.' "$output"; then
    echo "gtest-run.sh: the program ended with status 0 but without GoogleTest's closing \"[  PASSED  ]\" line" >&2
    exit 1
fi
