#!/usr/bin/env bash
# Shows Everthrust at work: the real plugin DLL inside the simulated game. The player boosts and the ship
# jumps, both fuels fall, and the plugin tops them up; then the plugin's own log is printed. The run also
# draws build/demo-game/fuel.svg: both fuels over time, the thresholds and every refill.
#
#   tools/demo.sh [--seconds N] [--ini FILE] [--save-picture]
#
# --save-picture copies the picture to docs/demo-fuel.svg, the one the README shows (regenerate it with
# tools/demo.sh --save-picture).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=4
ini="$root/src/main/Everthrust.ini"
save_picture=false
while (($#)); do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --ini) ini="$(realpath "$2")"; shift 2 ;;
        --save-picture) save_picture=true; shift ;;
        -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
    esac
done
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "--seconds takes a whole number" >&2; exit 2; }
[[ -f "$ini" ]] || { echo "no settings file: $ini" >&2; exit 2; }

"$root/tools/setup.sh"
# The first build takes a minute or more; its progress shows (one updating line in a terminal). Later runs
# rebuild nothing. The preset is the one tools/test.sh builds, so neither rebuilds for the other.
echo "Building Everthrust.dll and the simulated game (preset windows)..."
cmake --preset windows >/dev/null
cmake --build --preset windows --target Everthrust everthrust_sim -j "$(nproc)"
echo

bin="$root/build/windows/bin"
game="$root/build/demo-game"
rm -rf "$game"
mkdir -p "$game/Data/SFSE/Plugins"
cp "$bin/StarfieldSim.exe" "$bin/steam_api64.dll" "$bin/Xcurl.dll" "$game/"
cp "$bin/Everthrust.dll" "$game/Data/SFSE/Plugins/"
cp "$ini" "$game/Data/SFSE/Plugins/Everthrust.ini"

cat <<INTRO
Everthrust demo: a simulated Starfield with its script extender loads the real Everthrust.dll from
$game/Data/SFSE/Plugins, using these settings ($(basename "$ini")):
$(grep -v '^\s*;' "$ini" | grep -v '^\s*$' | sed 's/^/    /')
For $seconds seconds the player boosts (the boostpack drains) and the ship jumps (each jump burns fuel).
Lines marked "topped up by plugin" are the plugin refilling a value that fell below its threshold.

INTRO

cd "$game"
WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all \
    wine StarfieldSim.exe --duration-ms=$((seconds * 1000)) --chart=fuel.svg --print-log
echo "Picture of the run: $game/fuel.svg"
if $save_picture; then
    cp "$game/fuel.svg" "$root/docs/demo-fuel.svg"
    echo "Copied to $root/docs/demo-fuel.svg"
fi
