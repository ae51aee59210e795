#!/usr/bin/env bash
# The editor's cost per host idle: the Linux build's window-free frame drawn with cairo (Google
# Benchmark), then the 64-bit DLL's editor in a real window under Wine on a virtual display.
# usage: scripts/editor-bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset linux >/dev/null
cmake --build --preset linux -j"$(nproc)" --target qg_editor_bench >/dev/null
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j"$(nproc)" --target qg_editor_timing QuorvelGraywick >/dev/null

echo "== editor on Linux (cairo, window-free frame; at 33 idles a second the share of a core is 33 x the time)"
# A store of its own: the benchmark's instances must not read or write the user's settings.
store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
XDG_CONFIG_HOME="$store" build/linux/bin/qg_editor_bench --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.3

echo "== editor of the 64-bit DLL under Wine (GDI+, a real window on a virtual display)"
prefix="$root/build/win64/wineprefix"
# Wine's 64-bit loader: Debian's `wine` command starts the 32-bit one whenever wine32 is installed.
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -d "$prefix" ] || WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all "$wine64" wineboot --init >/dev/null 2>&1
WINEPREFIX="$prefix" WINEDEBUG=-all xvfb-run -a -s "-screen 0 1024x768x24" \
  "$wine64" build/win64/bin/qg_editor_timing.exe build/win64/bin/QuorvelGraywick.dll
echo "== the same at 200 %"
WINEPREFIX="$prefix" WINEDEBUG=-all xvfb-run -a -s "-screen 0 1024x768x24" \
  "$wine64" build/win64/bin/qg_editor_timing.exe --zoom 200 build/win64/bin/QuorvelGraywick.dll
