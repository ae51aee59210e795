#!/usr/bin/env bash
# The Linux packages and the Windows zip as a musician gets them: the .deb's files, owners and
# dependencies; the tarball's install.sh and --uninstall into a temporary HOME, with our hosts
# loading each installed format from there; the zip's files.
# Usage: check-packages.sh PACKAGES_DIR VERSION
set -euo pipefail
cd "$(dirname "$0")/../.."
packages=$(cd "$1" && pwd)
version=$2
vstinfo=$PWD/build/linux/bin/vstinfo
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
stand_in() { head -c 8 "$1" | grep -q '^stand-in'; }

deb=$packages/QuorvelGraywick_${version}_amd64.deb
tarball=$packages/QuorvelGraywick-$version-linux-x86_64.tar.gz
zip=$packages/QuorvelGraywick-$version-windows.zip
for package in "$deb" "$tarball" "$zip" "$packages/QuorvelGraywick-$version-win64-setup.exe" \
               "$packages/QuorvelGraywick-$version-win32-setup.exe"; do
  [ -s "$package" ] || fail "no package $(basename "$package")"
done

lv2_bundle_files="QuorvelGraywick.lv2/QuorvelGraywick.so
QuorvelGraywick.lv2/QuorvelGraywick.ttl
QuorvelGraywick.lv2/QuorvelGraywick_ui.so
QuorvelGraywick.lv2/manifest.ttl
QuorvelGraywick.lv2/presets.ttl"
# Every format's files under their format folder, as the tarball and the .deb place them.
linux_files=$( {
  echo "clap/QuorvelGraywick.clap"
  sed 's|^|lv2/|' <<<"$lv2_bundle_files"
  echo "vst/QuorvelGraywick.so"
  echo "vst3/QuorvelGraywick.vst3/Contents/Resources/moduleinfo.json"
  echo "vst3/QuorvelGraywick.vst3/Contents/x86_64-linux/QuorvelGraywick.so"
} | LC_ALL=C sort)

# Loads every installed format from FOLDERS (a path per format: vst lv2 clap vst3) as hosts do.
load_installed() {
  local vst=$1 lv2=$2 clap=$3 vst3=$4 info
  info=$("$vstinfo" "$vst/QuorvelGraywick.so") || fail "vstinfo cannot load $vst/QuorvelGraywick.so"
  grep -q "^name      Quorvel Graywick$" <<<"$info" || fail "vstinfo: not our plug-in: $info"
  local major minor patch
  IFS=. read -r major minor patch <<<"$version"
  grep -q "vendor version $((major * 1000 + minor * 100 + patch)))" <<<"$info" || fail "vstinfo: not version $version"
  local uris
  uris=$(LV2_PATH=$lv2 lv2ls 2>&1)
  [ "$uris" = $'http://quorvel-audio.eu/lv2/graywick\nhttp://quorvel-audio.eu/lv2/graywick-mono' ] ||
    fail "lv2ls in $lv2 lists: $uris"
  info=$(LV2_PATH=$lv2 lv2info http://quorvel-audio.eu/lv2/graywick 2>&1)
  local bundle_uri="file://${lv2// /%20}/QuorvelGraywick.lv2"
  grep -qF "Binary:            $bundle_uri/QuorvelGraywick.so" <<<"$info" || fail "lv2info: binary not in $lv2: $info"
  grep -qF "Binary: $bundle_uri/QuorvelGraywick_ui.so" <<<"$info" || fail "lv2info: UI binary not in $lv2: $info"
  load_entry "$clap/QuorvelGraywick.clap" clap_entry CLAP
  if ! stand_in "$clap/QuorvelGraywick.clap"; then
    local descriptors
    descriptors=$(python3 tests/packaging/clap-descriptors.py "$clap/QuorvelGraywick.clap") || fail "CLAP: no descriptors"
    awk -F'\t' -v v="$version" '$3 != v {bad = 1} END {exit bad}' <<<"$descriptors" ||
      fail "CLAP: not every plug-in carries version $version: $descriptors"
  fi
  load_entry "$vst3/QuorvelGraywick.vst3/Contents/x86_64-linux/QuorvelGraywick.so" GetPluginFactory VST3
  local moduleinfo=$vst3/QuorvelGraywick.vst3/Contents/Resources/moduleinfo.json
  stand_in "$moduleinfo" || grep -qE "\"Version\" *: *\"$version\"" "$moduleinfo" || fail "VST3: $moduleinfo does not carry version $version"
}

# CLAP and VST3 binaries are loaded (dlopen, entry symbol) once they are real; stand-ins are said so.
load_entry() {
  local binary=$1 symbol=$2 format=$3
  if stand_in "$binary"; then
    echo "!! $format not loaded: $binary is a stand-in (the $format build has not landed)"
    return
  fi
  python3 -c 'import ctypes, sys; getattr(ctypes.CDLL(sys.argv[1]), sys.argv[2])' "$binary" "$symbol" ||
    fail "$format: $binary does not load or has no $symbol"
  echo "$format loaded: $binary ($symbol)"
}

# --- .deb
fields=$(dpkg-deb -f "$deb" Package Version Architecture Depends Recommends)
grep -qx "Package: quorvel-graywick" <<<"$fields" || fail "deb: $fields"
grep -qx "Version: $version" <<<"$fields" || fail "deb: not version $version: $fields"
grep -qx "Architecture: amd64" <<<"$fields" || fail "deb: $fields"
depends=$(sed -n 's/^Depends: //p' <<<"$fields")
# The VST2 binary and the UI link X11 and cairo, every binary the C and C++ runtimes.
depends_names=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ *//; s/ .*//')
for library in libc6 libstdc++6 libgcc-s1 libx11-6 libcairo2; do
  grep -qxF "$library" <<<"$depends_names" || fail "deb: Depends lacks $library: $depends"
done
grep -qE "zenity|kdialog" <<<"$depends" && fail "deb: a file chooser is required, not recommended: $depends"
grep -qx "Recommends: zenity | kdialog" <<<"$fields" || fail "deb: zenity not recommended: $fields"

listing=$(dpkg-deb -c "$deb")
deb_files=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | LC_ALL=C sort)
expected=$( { sed -E 's|^|./usr/lib/|' <<<"$linux_files"; echo ./usr/share/doc/quorvel-graywick/copyright; } | LC_ALL=C sort)
[ "$deb_files" = "$expected" ] || fail "deb files differ:$(diff <(echo "$expected") <(echo "$deb_files") || true)"
awk '$2 != "root/root" || ($1 !~ /^-rw-r--r--$/ && $1 !~ /^drwxr-xr-x$/) {print; bad=1} END {exit bad}' <<<"$listing" ||
  fail "deb: files not root-owned with modes 644/755"
# Every dependency resolves on this machine, as "apt install ./QuorvelGraywick_*.deb" needs.
apt-get -s -o Debug::NoLocking=1 install "$deb" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "deb: apt cannot install it"; }
dpkg-deb -x "$deb" "$scratch/deb"
lib=$scratch/deb/usr/lib
load_installed "$lib/vst" "$lib/lv2" "$lib/clap" "$lib/vst3"
echo "deb checked: $(basename "$deb"), Depends: $depends"

# --- tarball: install.sh into a temporary HOME (with a space, as some user folders have)
tar -C "$scratch" -xzf "$tarball"
unpacked=$scratch/QuorvelGraywick-$version-linux-x86_64
[ -x "$unpacked/install.sh" ] || fail "tarball: no executable install.sh"
home="$scratch/home of a user"
mkdir -p "$home/.vst" "$home/.config/Quorvel-audio/QGWK01"
echo "another plug-in" >"$home/.vst/Other.so"
echo "kept" >"$home/.config/Quorvel-audio/QGWK01/Zoom"
(cd / && HOME=$home "$unpacked/install.sh") >"$scratch/install.log" || fail "install.sh failed: $(cat "$scratch/install.log")"
printed=$(sed -n 's/^installed //p' "$scratch/install.log" | LC_ALL=C sort)
expected=$(sed -E 's|^([a-z0-9]+)/|'"$home"'/.\1/|' <<<"$linux_files" | LC_ALL=C sort)
[ "$printed" = "$expected" ] || fail "install.sh printed:$(diff <(echo "$expected") <(echo "$printed") || true)"
while IFS= read -r file; do
  relative=${file#"$home"/.}
  cmp -s "$file" "$unpacked/$relative" || fail "install.sh: $file differs from the package"
done <<<"$expected"
leftovers=$(find "$home" -name '.QuorvelGraywick*' -o -name '.*.??????' | grep -v '/.config' || true)
[ -z "$leftovers" ] || fail "install.sh left partial files: $leftovers"
load_installed "$home/.vst" "$home/.lv2" "$home/.clap" "$home/.vst3"

# Updating replaces each file by a rename: a host holding the old file keeps it whole.
before=$(stat -c %i "$home/.vst/QuorvelGraywick.so")
HOME=$home "$unpacked/install.sh" >/dev/null
[ "$(stat -c %i "$home/.vst/QuorvelGraywick.so")" != "$before" ] || fail "install.sh rewrote a file in place"

HOME=$home "$unpacked/install.sh" --uninstall >"$scratch/uninstall.log" || fail "install.sh --uninstall failed"
removed=$(sed -n 's/^removed *//p' "$scratch/uninstall.log" | LC_ALL=C sort)
[ "$removed" = "$expected" ] || fail "--uninstall printed:$(diff <(echo "$expected") <(echo "$removed") || true)"
remaining=$(cd "$home" && find . -mindepth 1 | LC_ALL=C sort | paste -sd' ')
[ "$remaining" = "./.clap ./.config ./.config/Quorvel-audio ./.config/Quorvel-audio/QGWK01 ./.config/Quorvel-audio/QGWK01/Zoom ./.lv2 ./.vst ./.vst/Other.so ./.vst3" ] ||
  fail "after --uninstall the temporary HOME holds: $remaining"
echo "tarball checked: install.sh placed and --uninstall removed $(wc -l <<<"$expected") files"

# --- Windows zip: both architectures, every format, and the text saying where they go
zip_files=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort)
top=QuorvelGraywick-$version-windows
expected=$(LC_ALL=C sort <<EOF
$top/INSTALL.txt
$top/LICENSE.txt
$top/win32/QuorvelGraywick.clap
$top/win32/QuorvelGraywick.dll
$top/win32/QuorvelGraywick.vst3/Contents/x86-win/QuorvelGraywick.vst3
$top/win64/QuorvelGraywick.clap
$top/win64/QuorvelGraywick.dll
$top/win64/QuorvelGraywick.vst3/Contents/x86_64-win/QuorvelGraywick.vst3
EOF
)
[ "$zip_files" = "$expected" ] || fail "zip files differ:$(diff <(echo "$expected") <(echo "$zip_files") || true)"
guide=$(unzip -p "$zip" "$top/INSTALL.txt")
grep -q $'Common Files\\\\VST3\r$' <<<"$guide" || fail "zip: INSTALL.txt does not say where VST3 goes (with CRLF)"
for arch in win32 win64; do
  unzip -p "$zip" "$top/$arch/QuorvelGraywick.dll" >"$scratch/$arch.dll"
  [ "$(head -c 2 "$scratch/$arch.dll")" = MZ ] || fail "zip: $arch DLL is no PE image"
done
echo "zip checked: $(basename "$zip")"
