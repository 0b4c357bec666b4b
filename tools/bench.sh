#!/usr/bin/env bash
# Measures the first address library load and the worker on this machine, each against a floor measured in
# the same run, and prints every ratio:
#   1. natively (Release, Google Benchmark): the decoder from memory and from a file on the real 1.14.74 file,
#      a synthetic 2,000,000-entry file using every code and the real file shuffled; then the first load with
#      the page prefault's helpers against three floors (fill, touch only, decode into touched memory), in
#      private and shared memory, in alternating rounds, and the decoder's cycles per entry;
#   2. under Wine (the plugin's own code), in a Wine prefix made for this run alone: IDDatabase::load_file
#      against the same three floors in paging-file mappings, alternating in one process, every load in a
#      mapping of its own;
#   3. in the simulated game: SFSEPlugin_Load's own time, the worker's CPU time, passes and allocations over
#      10 seconds of play with the default settings, and passes per second with iSleepTime = 0.
#
#   tools/bench.sh [--repetitions N] [--rounds N]   (rounds: at least 21 for the figures to count)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
repetitions=9
rounds=31
while (($#)); do
    case "$1" in
        --repetitions) repetitions="$2"; shift 2 ;;
        --rounds) rounds="$2"; shift 2 ;;
        -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
    esac
done

"$root/tools/setup.sh"
export WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all
# The real address library files, as the tests find them.
export EVERTHRUST_REALDATA="${EVERTHRUST_REALDATA:-$root/../shared/realdata}"
jobs="$(nproc)"
((jobs > 4)) && jobs=4

echo "== Building the benchmarks (presets bench and bench-windows)"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" --target everthrust_decode_benchmark >/dev/null
cmake --preset bench-windows >/dev/null
cmake --build --preset bench-windows -j "$jobs" --target everthrust_load_benchmark Everthrust everthrust_sim >/dev/null

echo "== Machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "== Load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo "== Native decoder (Release), $repetitions repetitions interleaved, medians"
native_log="$root/build/bench/decode-benchmark.txt"
"$root/build/bench/tools/bench/everthrust_decode_benchmark" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_display_aggregates_only=true --rounds="$rounds" 2>&1 | grep -v -E '_(mean|stddev|cv) ' |
    tee "$native_log"

echo
echo "== IDDatabase::load_file under Wine, $rounds alternating rounds, in a Wine prefix of its own"
# Named mappings live in the prefix's Wine server: in the build's prefix, a test or a simulated game holding
# the real version's table would turn the benchmark's first load into a reuse. The benchmark also gives every
# load a version, and so a mapping name, of its own, and stops when that mapping exists before the load.
wine_log="$root/build/bench-windows/load-benchmark.txt"
load_prefix="$root/build/bench-windows/wineprefix-load"
rm -rf "$load_prefix"
"$root/tools/wine-prefix.sh" "$load_prefix"
WINEPREFIX="$load_prefix" wine "$root/build/bench-windows/bin/everthrust_load_benchmark.exe" \
    --rounds="$rounds" 2>&1 | tr -d '\r' | tee "$wine_log"
WINEPREFIX="$load_prefix" wineserver -w
rm -rf "$load_prefix"

bin="$root/build/bench-windows/bin"
game="$root/build/bench-game"
rm -rf "$game"
mkdir -p "$game/Data/SFSE/Plugins"
cp "$bin/StarfieldSim.exe" "$bin/steam_api64.dll" "$bin/Xcurl.dll" "$game/"
cp "$bin/Everthrust.dll" "$game/Data/SFSE/Plugins/"
play() {
    local ini="$1" milliseconds="$2"
    cp "$ini" "$game/Data/SFSE/Plugins/Everthrust.ini"
    (cd "$game" && wine StarfieldSim.exe --duration-ms="$milliseconds" --timings --quiet 2>&1 | tr -d '\r' |
        grep -E 'SFSEPlugin_Load took|cpu time|passes;|ship queries')
}

echo
echo "== The worker in the simulated game, default settings, 10 s of play"
play "$root/src/main/Everthrust.ini" 10000
echo
echo "== The worker with iSleepTime = 0, 5 s of play"
sed 's/^iSleepTime *= *[0-9]*/iSleepTime = 0/' "$root/src/main/Everthrust.ini" >"$game/no-pause.ini"
play "$game/no-pause.ini" 5000

echo
echo "== Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "== Ratios"
grep -h -E '^(ratio|cycles)' "$native_log" | sed -E 's/^(ratio|cycles) /native: \1 /'
grep -h -E '^(ratio|cycles)' "$wine_log" | sed -E 's/^(ratio|cycles) /wine:   \1 /'
