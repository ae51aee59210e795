#!/usr/bin/env bash
# Lays out a dist/ for the package tests in OUT_DIR from the build trees (linux, win64, win32),
# stripped as scripts/build.sh strips them, so that the tests package what was just built.
# CLAP and VST3: from the build trees where they hold them, else from dist/; otherwise small stand-ins
# are made HERE, at the same paths, so that every package carries every format. A stand-in is a text
# file starting with "stand-in"; the tests load only real binaries.
# Usage: stage-dist.sh OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$1
linux=$out/linux-x86_64
mkdir -p "$linux" "$out/windows-x64" "$out/windows-x86"

strip --strip-unneeded --remove-section=.comment -o "$linux/QuorvelGraywick.so" build/linux/bin/QuorvelGraywick.so
mkdir -p "$linux/QuorvelGraywick.lv2"
cp build/linux/lv2-bundles/QuorvelGraywick.lv2/*.ttl "$linux/QuorvelGraywick.lv2/"
for binary in QuorvelGraywick.so QuorvelGraywick_ui.so; do
  strip --strip-unneeded --remove-section=.comment -o "$linux/QuorvelGraywick.lv2/$binary" "build/linux/lv2-bundles/QuorvelGraywick.lv2/$binary"
done
x86_64-w64-mingw32-strip --strip-unneeded -o "$out/windows-x64/QuorvelGraywick.dll" build/win64/bin/QuorvelGraywick.dll
i686-w64-mingw32-strip --strip-unneeded -o "$out/windows-x86/QuorvelGraywick.dll" build/win32/bin/QuorvelGraywick.dll

# dist/ path = build tree : where the build tree holds it (a path pattern for find) : strip program
clap_and_vst3=(
  "linux-x86_64/QuorvelGraywick.clap=linux:*/QuorvelGraywick.clap:strip"
  "linux-x86_64/QuorvelGraywick.vst3/Contents/x86_64-linux/QuorvelGraywick.so=linux:*/QuorvelGraywick.vst3/Contents/x86_64-linux/QuorvelGraywick.so:strip"
  "linux-x86_64/QuorvelGraywick.vst3/Contents/Resources/moduleinfo.json=linux:*/QuorvelGraywick.vst3/Contents/Resources/moduleinfo.json:"
  "windows-x64/QuorvelGraywick.clap=win64:*/QuorvelGraywick.clap:x86_64-w64-mingw32-strip"
  "windows-x64/QuorvelGraywick.vst3/Contents/x86_64-win/QuorvelGraywick.vst3=win64:*/QuorvelGraywick.vst3/Contents/x86_64-win/QuorvelGraywick.vst3:x86_64-w64-mingw32-strip"
  "windows-x86/QuorvelGraywick.clap=win32:*/QuorvelGraywick.clap:i686-w64-mingw32-strip"
  "windows-x86/QuorvelGraywick.vst3/Contents/x86-win/QuorvelGraywick.vst3=win32:*/QuorvelGraywick.vst3/Contents/x86-win/QuorvelGraywick.vst3:i686-w64-mingw32-strip"
)
for entry in "${clap_and_vst3[@]}"; do
  file=${entry%%=*}
  IFS=: read -r tree pattern strip_program <<<"${entry#*=}"
  mkdir -p "$(dirname "$out/$file")"
  built=$(find "build/$tree" -path "$pattern" -type f ! -path '*/CMakeFiles/*' 2>/dev/null | head -1)
  if [ -n "$built" ] && [ -n "$strip_program" ]; then
    sections=()
    [ "$strip_program" = strip ] && sections=(--remove-section=.comment)
    "$strip_program" --strip-unneeded ${sections[@]+"${sections[@]}"} -o "$out/$file" "$built"
  elif [ -n "$built" ]; then
    cp "$built" "$out/$file"
  elif [ -f "dist/$file" ]; then
    cp "dist/$file" "$out/$file"
  else
    echo "stand-in for $file (not built yet)" >"$out/$file"
  fi
done

# The user's manual: as the linux tests just built it, else as the main job left it, else made here.
if [ -f build/linux/tests/manual/manual/index.html ]; then
  cp -r build/linux/tests/manual/manual "$out/manual"
elif [ -f dist/manual/index.html ]; then
  cp -r dist/manual "$out/manual"
else
  bash scripts/manual.sh --out "$out/manual" >/dev/null
fi
