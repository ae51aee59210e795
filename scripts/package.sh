#!/usr/bin/env bash
# Packages the built plug-ins (dist/, filled by scripts/build.sh) into dist/packages/: the Windows
# installers and zip, the Linux .deb and tarball. Prints their names and sizes.
# Usage: package.sh [--dist DIR] [--out DIR]     (the package tests use a dist/ of their own)
# The CLAP and VST3 files are packaged wherever dist/ holds them.
# Packaged from dist/ (stripped, laid out by the main job) rather than by CPack from each build tree:
# the .deb through dpkg-deb with dpkg-shlibdeps (what CPack's shlibdeps option runs), the installers
# from our own NSIS script, which needs a folder page of its own for VST2 and an uninstaller that
# removes only what the registry says was installed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

dist=dist
out=
while [ $# -gt 0 ]; do
  case $1 in
    --dist) dist=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: package.sh [--dist DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done
dist=$(cd "$dist" && pwd)
out=${out:-$dist/packages}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The version the binaries carry: the build's generated header, made from PROJECT_VERSION.
version_header=build/linux/generated/QgVersion.h
version=$(sed -n 's/.*kVersionString = "\([^"]*\)".*/\1/p' "$version_header" 2>/dev/null || true)
[ -n "$version" ] || { echo "package.sh: no version in $version_header: run scripts/build.sh first" >&2; exit 1; }

linux=$dist/linux-x86_64
for required in "$linux/QuorvelGraywick.so" "$linux/QuorvelGraywick.lv2/manifest.ttl" \
                "$dist/windows-x64/QuorvelGraywick.dll" "$dist/windows-x86/QuorvelGraywick.dll"; do
  [ -f "$required" ] || { echo "package.sh: missing $required: run scripts/build.sh first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
made=()

# Copies SOURCE (a file or a bundle folder) to DESTINATION_DIR when it exists; mode 644 for files,
# 755 for folders, as packages expect.
copy_if_present() {
  local source=$1 destination=$2
  [ -e "$source" ] || return 0
  mkdir -p "$destination"
  cp -r "$source" "$destination/"
  local copied
  copied="$destination/$(basename "$source")"
  find "$copied" -type d -exec chmod 755 {} +
  find "$copied" -type f -exec chmod 644 {} +
}

with_version() { sed "s/@VERSION@/$version/g" "$1"; }

# --- Windows installers
for arch in win64 win32; do
  case $arch in
    win64) source=$dist/windows-x64 vst3_folder=x86_64-win ;;
    win32) source=$dist/windows-x86 vst3_folder=x86-win ;;
  esac
  defines=(-DVERSION="$version" -DARCH="$arch" -DSOURCE="$source"
           -DOUTFILE="$out/QuorvelGraywick-$version-$arch-setup.exe")
  [ -f "$source/QuorvelGraywick.vst3/Contents/$vst3_folder/QuorvelGraywick.vst3" ] && defines+=(-DHAVE_VST3)
  [ -f "$source/QuorvelGraywick.vst3/Contents/Resources/moduleinfo.json" ] && defines+=(-DHAVE_VST3_MODULEINFO)
  [ -f "$source/QuorvelGraywick.clap" ] && defines+=(-DHAVE_CLAP)
  if ! makensis -V2 -NOCD "${defines[@]}" packaging/windows/QuorvelGraywick.nsi >"$work/makensis.log" 2>&1; then
    cat "$work/makensis.log" >&2
    exit 1
  fi
  made+=("QuorvelGraywick-$version-$arch-setup.exe")
done

# --- Windows zip: both architectures, every format, and where each file goes
zip_root=$work/QuorvelGraywick-$version-windows
for arch in win64 win32; do
  source=$dist/windows-x64
  [ $arch = win32 ] && source=$dist/windows-x86
  for file in QuorvelGraywick.dll QuorvelGraywick.clap QuorvelGraywick.vst3; do
    copy_if_present "$source/$file" "$zip_root/$arch"
  done
done
with_version packaging/windows/INSTALL.txt | sed 's/$/\r/' >"$zip_root/INSTALL.txt"
sed 's/$/\r/' packaging/LICENSE.txt >"$zip_root/LICENSE.txt"
rm -f "$out/QuorvelGraywick-$version-windows.zip"
(cd "$work" && zip -q -9 -r -X "$out/QuorvelGraywick-$version-windows.zip" "$(basename "$zip_root")")
made+=("QuorvelGraywick-$version-windows.zip")

# --- Linux: the files by format, as the tarball and the .deb lay them out
by_format=$work/linux-formats
copy_if_present "$linux/QuorvelGraywick.so" "$by_format/vst"
copy_if_present "$linux/QuorvelGraywick.lv2" "$by_format/lv2"
copy_if_present "$linux/QuorvelGraywick.clap" "$by_format/clap"
copy_if_present "$linux/QuorvelGraywick.vst3" "$by_format/vst3"

# --- Linux tarball with install.sh for the user's own folders
tar_name=QuorvelGraywick-$version-linux-x86_64
tar_root=$work/$tar_name
mkdir -p "$tar_root"
cp -r "$by_format"/. "$tar_root/"
with_version packaging/linux/install.sh >"$tar_root/install.sh"
chmod 755 "$tar_root/install.sh"
with_version packaging/linux/README.txt >"$tar_root/README.txt"
cp packaging/LICENSE.txt "$tar_root/LICENSE.txt"
chmod 644 "$tar_root/README.txt" "$tar_root/LICENSE.txt"
if [ -f "$dist/manual/index.html" ]; then
  mkdir -p "$tar_root/doc"
  cp -r "$dist/manual" "$tar_root/doc/manual"
fi
# xz at its highest preset: its 64 MiB window sees that the binaries share their pictures.
rm -f "$out/$tar_name.tar.xz"
tar --owner=0 --group=0 --numeric-owner --sort=name -C "$work" -cf - "$tar_name" | xz -9 -T1 >"$out/$tar_name.tar.xz"
made+=("$tar_name.tar.xz")

# --- Linux .deb: the system's plug-in folders, which hosts search without any path variable
deb_root=$work/deb
for format in vst lv2 clap vst3; do
  [ -d "$by_format/$format" ] || continue
  mkdir -p "$deb_root/usr/lib"
  cp -r "$by_format/$format" "$deb_root/usr/lib/$format"
done
doc=$deb_root/usr/share/doc/quorvel-graywick
mkdir -p "$doc"
# The machine-readable copyright file carries the licence text itself (one line per line, blank
# lines as " ."); the Debian changelog's latest entry must be this version.
sed 's/^/ /; s/^ $/ ./' packaging/LICENSE.txt >"$work/license-paragraph"
sed -e "/^@LICENSE@\$/{r $work/license-paragraph" -e 'd}' packaging/debian/copyright >"$doc/copyright"
changelog_version=$(sed -n '1s/^quorvel-graywick (\([^)]*\)).*/\1/p' packaging/debian/changelog)
[ "$changelog_version" = "$version" ] ||
  { echo "package.sh: packaging/debian/changelog's latest entry is '$changelog_version', the package is $version: add an entry" >&2; exit 1; }
# A native package (no Debian revision in its version) names it changelog.gz.
gzip -9 -n <packaging/debian/changelog >"$doc/changelog.gz"
[ -f "$dist/manual/index.html" ] && cp -r "$dist/manual" "$doc/manual"
find "$deb_root" -type d -exec chmod 755 {} +
find "$deb_root" -type f -exec chmod 644 {} +

# dpkg-shlibdeps reads the libraries' own symbol files: the Depends line names each library at the
# lowest version our binaries need. It wants a debian/control beside it.
mkdir -p "$work/shlibdeps/debian"
printf 'Source: quorvel-graywick\n\nPackage: quorvel-graywick\nArchitecture: amd64\n' >"$work/shlibdeps/debian/control"
elf_files=()
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] && elf_files+=("-e$file")
done < <(find "$deb_root/usr/lib" -type f -print0)
depends=$(cd "$work/shlibdeps" && dpkg-shlibdeps -O "${elf_files[@]}" 2>"$work/shlibdeps.log" |
          sed -n 's/^shlibs:Depends=//p') || { cat "$work/shlibdeps.log" >&2; exit 1; }
[ -n "$depends" ] || { echo "package.sh: dpkg-shlibdeps found no dependencies" >&2; cat "$work/shlibdeps.log" >&2; exit 1; }

formats=
for format in vst:VST2 lv2:LV2 clap:CLAP vst3:VST3; do
  [ -d "$deb_root/usr/lib/${format%%:*}" ] && formats+="${formats:+, }${format#*:}"
done
mkdir -p "$deb_root/DEBIAN"
{
  echo "Package: quorvel-graywick"
  echo "Version: $version"
  echo "Architecture: amd64"
  echo "Maintainer: quorvel-audio.eu <packages@quorvel-audio.eu>"
  echo "Installed-Size: $(du -sk --exclude=DEBIAN "$deb_root" | cut -f1)"
  echo "Depends: $depends"
  # The preset panel's file chooser: without one the panel still works, it only cannot open files.
  echo "Suggests: zenity | kdialog"
  echo "Section: sound"
  echo "Priority: optional"
  echo "Homepage: http://quorvel-audio.eu/"
  echo "Description: opto-style compressor audio plug-in ($formats)"
  echo " Quorvel Graywick is an opto-style compressor with seven soft ratio curves,"
  echo " an optional valve stage and 33 factory programs, for Linux hosts that load"
  echo " $formats plug-ins (Ardour, Qtractor, jalv, Carla, REAPER, Bitwig)."
} >"$deb_root/DEBIAN/control"
(cd "$deb_root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 644 "$deb_root/DEBIAN/control" "$deb_root/DEBIAN/md5sums"
deb_name=quorvel-graywick_${version}_amd64.deb
dpkg-deb --root-owner-group -Zxz -z9 --build "$deb_root" "$out/$deb_name" >/dev/null
made+=("$deb_name")

echo "== packages in ${out#"$root"/}"
for name in "${made[@]}"; do
  printf '%-48s %10d bytes (%s)\n' "$name" "$(stat -c %s "$out/$name")" "$(du -h "$out/$name" | cut -f1)"
done
