#!/usr/bin/env bash
# Builds Everthrust in release mode and writes the archive players install, dist/Everthrust-<version>.zip:
# Data/SFSE/Plugins/Everthrust.dll and Data/SFSE/Plugins/Everthrust.ini. The archive is reproducible, so every
# clean clone of a commit gives the same bytes; the command ends by printing its SHA-256.
#
#   tools/release.sh        (JOBS=N limits the parallel compile jobs)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
for tool in cmake ninja python3 x86_64-w64-mingw32-g++-posix; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run tools/setup.sh first" >&2; exit 1; }
done

# The entries carry the time of the commit built, the same in every clone of it.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]] && commit_time="$(git log -1 --format=%ct 2>/dev/null)"; then
    export SOURCE_DATE_EPOCH="$commit_time"
fi
if [[ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]]; then
    echo "note: the working tree has uncommitted changes; the archive is not that of its commit" >&2
fi

cmake --preset release --fresh >/dev/null
rm -rf build/release/dist
cmake --build --preset release -j "${JOBS:-$(nproc)}"

mkdir -p dist
archive="$(cd build/release/dist && ls Everthrust-*.zip)"
cp "build/release/dist/$archive" "dist/$archive"
python3 -m zipfile -l "dist/$archive"
sha256sum "dist/$archive"
