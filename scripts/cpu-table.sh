#!/usr/bin/env bash
# The CPU table: nanoseconds per stereo frame at 48 kHz, through the host library in blocks of 512, of our
# Linux .so and .clap in each mode and precision, of Debian's LSP Compressor Stereo and ZamCompX2 on the same input,
# and of our two DLLs under Wine; each as a ratio to LSP Compressor Stereo measured in the same run, and
# our kernels as a ratio to the floor (the transcendental work alone). Prints a Markdown table.
# usage: scripts/cpu-table.sh [--seconds S] [--rounds N]   (qg-cpu-table's options; defaults 2 s, 25 rounds)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
lsp=/usr/lib/vst/lsp-plugins/compressor-stereo.so
zam=/usr/lib/vst/ZamCompX2-vst.so
for peer in "$lsp" "$zam"; do
  [ -f "$peer" ] || { echo "cpu-table: $peer is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

presets=(linux win64)
why32=""
if why32=$(bash scripts/runs-32bit-code.sh); then
  presets+=(win32)
else
  echo "!! 32-bit DLL not measured: $why32" >&2
fi
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$(nproc)" --target qg_cpu_table QuorvelGraywick QuorvelGraywickClap QuorvelGraywickVST3 >/dev/null
done

results=$(mktemp)
trap 'rm -f "$results"' EXIT
vst3_module() { # preset: the module inside the build tree's VST3 bundle
  case $1 in
    linux) echo "build/linux/vst3-bundles/QuorvelGraywick.vst3/Contents/x86_64-linux/QuorvelGraywick.so" ;;
    win64) echo "build/win64/vst3-bundles/QuorvelGraywick.vst3/Contents/x86_64-win/QuorvelGraywick.vst3" ;;
    win32) echo "build/win32/vst3-bundles/QuorvelGraywick.vst3/Contents/x86-win/QuorvelGraywick.vst3" ;;
  esac
}
build/linux/bin/qg-cpu-table --kernel "$@" build/linux/bin/QuorvelGraywick.so build/linux/bin/QuorvelGraywick.clap \
  "$(vst3_module linux)" "$lsp" "$zam" |
  sed 's/^/Linux .so\t/' >>"$results"
for preset in win64 win32; do
  if [ "$preset" = win32 ] && [ -n "$why32" ]; then
    printf 'win32 DLL, Wine\tnot measured: %s\t\n' "$why32" >>"$results"
    continue
  fi
  # A throw-away prefix of the DLL's word size in its build tree.
  export WINEPREFIX="$root/build/$preset/wineprefix-bench" WINEARCH=$preset WINEDEBUG=-all \
         WINEDLLOVERRIDES="mscoree,mshtml="
  # The loader of the DLL's word size: Debian's `wine` command is the 32-bit one when wine32 is there.
  loader=wine
  [ "$preset" = win64 ] && loader=$(command -v wine64 || echo /usr/lib/wine/wine64)
  "$loader" wineboot --init >/dev/null 2>&1
  "$loader" "build/$preset/bin/qg-cpu-table.exe" --kernel "$@" "build/$preset/bin/QuorvelGraywick.dll" \
    "build/$preset/bin/QuorvelGraywick.clap" "$(vst3_module $preset)" |
    tr -d '\r' | sed "s/^/$preset DLL, Wine\t/" >>"$results"
done

awk -F'\t' '
  { build[NR] = $1; what[NR] = $2; ns[NR] = $3; byName[$1 "\t" $2] = $3 }
  $1 == "Linux .so" && $2 == "Compressor Stereo float" { lsp = $3 }
  $2 == "floor" { floor[$1] = $3 }
  END {
    print "| binary | plug-in, mode, precision | ns/frame | × LSP | × floor |"
    print "|---|---|---:|---:|---:|"
    for (i = 1; i <= NR; i++) {
      name = what[i]; sub(/^Compressor Stereo/, "LSP Compressor Stereo", name)
      if (ns[i] == "") { printf "| %s | %s | | | |\n", build[i], name; continue }
      kernel = name ~ /^kernel / || name == "floor"
      ratioLsp = kernel ? "" : sprintf("%.2f", ns[i] / lsp)
      # VST3 rows: the same mode through the VST2 entry point of the same binary.
      if (name ~ / VST3 /) {
        vst2 = name; sub(/ VST3 /, " ", vst2)
        if (byName[build[i] "\t" vst2] > 0) name = sprintf("%s (%.2f × VST2)", name, ns[i] / byName[build[i] "\t" vst2])
      }
      ratioFloor = kernel ? sprintf("%.2f", ns[i] / floor[build[i]]) : ""
      printf "| %s | %s | %.1f | %s | %s |\n", build[i], name, ns[i], ratioLsp, ratioFloor
    }
  }' "$results"
