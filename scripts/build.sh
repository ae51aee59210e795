#!/usr/bin/env bash
# The main job: build the plug-in for all three platforms into dist/ and show what a host sees of it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

for preset in linux win32 win64; do
  echo "== building $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$(nproc)" --target QuorvelGraywick QuorvelGraywickClap QuorvelGraywickVST3
done
cmake --build --preset linux -j"$(nproc)" --target vstinfo qg_demo qg_snapshot QuorvelGraywickLV2

mkdir -p dist/linux-x86_64 dist/windows-x86 dist/windows-x64
# Shipped without debug information; the build trees keep it.
strip --strip-unneeded --remove-section=.comment -o dist/linux-x86_64/QuorvelGraywick.so build/linux/bin/QuorvelGraywick.so
i686-w64-mingw32-strip --strip-unneeded -o dist/windows-x86/QuorvelGraywick.dll build/win32/bin/QuorvelGraywick.dll
x86_64-w64-mingw32-strip --strip-unneeded -o dist/windows-x64/QuorvelGraywick.dll build/win64/bin/QuorvelGraywick.dll
strip --strip-unneeded --remove-section=.comment -o dist/linux-x86_64/QuorvelGraywick.clap build/linux/bin/QuorvelGraywick.clap
i686-w64-mingw32-strip --strip-unneeded -o dist/windows-x86/QuorvelGraywick.clap build/win32/bin/QuorvelGraywick.clap
x86_64-w64-mingw32-strip --strip-unneeded -o dist/windows-x64/QuorvelGraywick.clap build/win64/bin/QuorvelGraywick.clap
lv2_bundle=dist/linux-x86_64/QuorvelGraywick.lv2
rm -rf "$lv2_bundle"
mkdir -p "$lv2_bundle"
cp build/linux/lv2-bundles/QuorvelGraywick.lv2/*.ttl "$lv2_bundle"/
for binary in QuorvelGraywick.so QuorvelGraywick_ui.so; do
  strip --strip-unneeded --remove-section=.comment -o "$lv2_bundle/$binary" "build/linux/lv2-bundles/QuorvelGraywick.lv2/$binary"
done
bash scripts/vst3-dist.sh
echo "== dist/"
ls -l dist/*/ "$lv2_bundle"

echo "== LV2 plug-ins in $lv2_bundle"
# A folder holding only the bundle: lilv would take every other entry of dist/ for a bundle too.
lv2_path=$(mktemp -d)
ln -s "$PWD/$lv2_bundle" "$lv2_path/"
LV2_PATH="$lv2_path" lv2ls
LV2_PATH="$lv2_path" lv2info http://quorvel-audio.eu/lv2/graywick | grep -A1 "UIs:"
rm -rf "$lv2_path"

echo "== what a host sees of dist/linux-x86_64/QuorvelGraywick.so"
build/linux/bin/vstinfo dist/linux-x86_64/QuorvelGraywick.so

echo
echo "== demo: a synthesised 8-second drum-and-bass loop through a factory program"
build/linux/bin/qg-demo --out demo

echo
echo "== the editor after the demo loop: demo/editor.png"
build/linux/bin/qg-snapshot --program "Make it Pump" --input demo/in.wav demo/editor.png

echo
echo "== the user's manual: dist/manual/index.html"
bash scripts/manual.sh --out dist/manual
