#!/usr/bin/env bash
# Lays the three VST3 bundles out in dist/ from the build trees, binaries stripped.
set -euo pipefail
cd "$(dirname "$0")/.."

copy_bundle() {
  local build=$1 dist=$2 arch=$3 binary=$4 strip=$5
  local bundle=dist/$dist/QuorvelGraywick.vst3
  rm -rf "$bundle"
  mkdir -p "$bundle/Contents/$arch" "$bundle/Contents/Resources"
  cp "build/$build/vst3-bundles/QuorvelGraywick.vst3/Contents/Resources/moduleinfo.json" "$bundle/Contents/Resources/"
  # Linux binaries also lose the compiler's .comment section, as Debian strips them.
  local sections=()
  [ "$strip" = strip ] && sections=(--remove-section=.comment)
  "$strip" --strip-unneeded ${sections[@]+"${sections[@]}"} -o "$bundle/Contents/$arch/$binary" \
    "build/$build/vst3-bundles/QuorvelGraywick.vst3/Contents/$arch/$binary"
}

copy_bundle linux linux-x86_64 x86_64-linux QuorvelGraywick.so strip
copy_bundle win64 windows-x64 x86_64-win QuorvelGraywick.vst3 x86_64-w64-mingw32-strip
copy_bundle win32 windows-x86 x86-win QuorvelGraywick.vst3 i686-w64-mingw32-strip
find dist/*/QuorvelGraywick.vst3 -type f | sort
