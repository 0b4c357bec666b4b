#!/usr/bin/env bash
# Prepares the Wine prefix that Everthrust's Windows programs run in: creates it when it is missing, and gives it
# a Documents folder of its own, so that the plugin's log lands inside the prefix and never in the home folder,
# which a new prefix links Documents to. Safe to run again: it only does what is missing. Says nothing on its
# standard output, so it may run in front of a test program whose output is read.
#
#   tools/wine-prefix.sh PREFIX
set -euo pipefail

prefix="${1:?usage: tools/wine-prefix.sh PREFIX}"
export WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}"

if [[ ! -f "$prefix/system.reg" ]]; then
    echo "Creating the Wine prefix in $prefix (once, a few seconds)" >&2
    mkdir -p "$prefix"
    wineboot -i >/dev/null 2>&1 || true
    # The new prefix is written out only when its server ends.
    wineserver -w
fi
documents="$prefix/drive_c/users/$(id -un)/Documents"
if [[ -L "$documents" ]]; then
    rm "$documents"
fi
mkdir -p "$documents"
