#!/usr/bin/env bash
# Runs a Windows program under Wine in the prefix WINEPREFIX: the emulator through which CTest runs every test
# program of the Windows build. Before the first program it makes sure that the prefix exists and is prepared
# (tools/wine-prefix.sh) and that Wine is fully started: a persistent server, and one trivial program run to its
# end, so that the first test programs do not pay for Wine's start-up inside their own time limits. Callers that
# find the work undone wait for the one that does it, on a lock beside the prefix.
#
#   WINEPREFIX=PREFIX tools/wine-run.sh PROGRAM.exe [ARGUMENT...]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
prefix="${WINEPREFIX:?WINEPREFIX names the prefix to run in}"
export WINEDEBUG="${WINEDEBUG:--all}"

# Wine's server for a prefix works in a folder named after the prefix's device and inode numbers. Read from
# /proc directly: the machine may have no pgrep.
server_running() {
    local folder comm name pid
    folder="$(stat -c 'server-%D-' "$prefix")$(printf '%x' "$(stat -c '%i' "$prefix")")"
    for comm in /proc/[0-9]*/comm; do
        read -r name 2>/dev/null <"$comm" || continue
        [[ "$name" == wineserver* ]] || continue
        pid="${comm#/proc/}"
        pid="${pid%/comm}"
        [[ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" == */"$folder" ]] && return 0
    done
    return 1
}

ready() {
    [[ -f "$prefix/system.reg" && -d "$prefix/drive_c/users/$(id -un)/Documents" &&
        ! -L "$prefix/drive_c/users/$(id -un)/Documents" ]] && server_running
}

mkdir -p "$(dirname "$prefix")"
exec {lock}>"$prefix.lock"
# Many programs check at once; the one that starts Wine holds the lock alone while the others wait.
flock -s "$lock"
if ! ready; then
    flock -u "$lock"
    flock -x "$lock"
    if ! ready; then
        "$here/wine-prefix.sh" "$prefix" {lock}>&- </dev/null >&2
        # The server outlives its programs by 30 s, so the gaps between test programs do not stop it. It and
        # the programs Wine starts in the background keep none of the caller's streams open: a caller that
        # reads this program's output to its end would wait for them.
        wineserver -p30 {lock}>&- </dev/null >/dev/null 2>&1 || true
        wine cmd /c exit {lock}>&- </dev/null >/dev/null 2>&1 || true
    fi
fi
# Wine and whatever it starts must not hold the lock.
exec {lock}>&-

# Under load Wine now and then ends a program before it has written anything, or its own Linux process fails
# glibc's loader check as it exits ("Inconsistency detected by ld.so: dl-fini.c"), after the program has ended
# and whatever its status was. Either way the status is Wine's, not the program's: such a run is run once
# more, and says so. Any other outcome, and the second run's, is the program's own.
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
wine_failed() {
    ((status != 0)) && { [[ ! -s "$output" ]] || grep -q '^Inconsistency detected by ld\.so: dl-fini\.c' "$output"; }
}
status=0
wine "$@" >"$output" 2>&1 || status=$?
if wine_failed; then
    echo "wine-run.sh: Wine ended $1 with status $status $([[ -s "$output" ]] && echo "failing its loader check at exit" || echo "before it wrote anything"); running it once more" >&2
    status=0
    wine "$@" >"$output" 2>&1 || status=$?
fi
cat "$output"
exit "$status"
