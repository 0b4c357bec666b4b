#!/usr/bin/env bash
# Installs what the build needs on a Debian machine and prepares the Wine prefix the programs run in.
# Safe to run again: it only does what is missing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix="$root/build/wineprefix"

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 libspdlog-dev libfmt-dev googletest g++ libgtest-dev libbenchmark-dev libcli11-dev clang-format git python3
    clang-14 libclang-rt-14-dev llvm-14)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

"$root/tools/wine-prefix.sh" "$prefix"
