#!/usr/bin/env bash
# Builds one Windows installer from packaging/windows/QuorvelGraywick.nsi: the formats that SOURCE
# holds, our licence text, and an icon and a side picture made from our own artwork.
# Usage: build-installer.sh ARCH VERSION SOURCE_DIR OUTFILE      (ARCH: win64 or win32)
# The package tests build installers of other versions with it.
set -euo pipefail
cd "$(dirname "$0")/../.."
arch=$1 version=$2 source=$3 outfile=$4
case $arch in
  win64) vst3_folder=x86_64-win ;;
  win32) vst3_folder=x86-win ;;
  *) echo "build-installer.sh: ARCH must be win64 or win32" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 packaging/windows/make-installer-art.py resources/bitmaps "$work/QuorvelGraywick.ico" "$work/side.bmp"
# The licence page wraps the text itself: each paragraph and list item on one line, Windows line ends.
awk 'function flush() { if (text != "") print text; text = "" }
     /^$/ { flush(); print ""; next }
     /^[0-9]+\. / || /^=+$/ { flush(); text = $0; next }
     { sub(/^ +/, ""); text = text == "" ? $0 : text " " $0 }
     END { flush() }' packaging/LICENSE.txt | sed 's/$/\r/' >"$work/LICENSE.txt"

defines=(-DVERSION="$version" -DARCH="$arch" -DSOURCE="$source" -DOUTFILE="$outfile"
         -DLICENSE="$work/LICENSE.txt" -DICON="$work/QuorvelGraywick.ico" -DSIDE_PICTURE="$work/side.bmp")
[ -f "$source/QuorvelGraywick.vst3/Contents/$vst3_folder/QuorvelGraywick.vst3" ] && defines+=(-DHAVE_VST3)
[ -f "$source/QuorvelGraywick.vst3/Contents/Resources/moduleinfo.json" ] && defines+=(-DHAVE_VST3_MODULEINFO)
[ -f "$source/QuorvelGraywick.clap" ] && defines+=(-DHAVE_CLAP)
# The manual that the main job writes beside the platforms' folders (dist/manual).
manual=$(dirname "$source")/manual
[ -f "$manual/index.html" ] && defines+=(-DMANUAL_SOURCE="$manual")
if ! makensis -V2 -WX -NOCD "${defines[@]}" packaging/windows/QuorvelGraywick.nsi >"$work/makensis.log" 2>&1; then
  cat "$work/makensis.log" >&2
  exit 1
fi
