#!/usr/bin/env bash
# The Linux packages and the Windows zip as a musician gets them: the .deb's files, owners and
# dependencies, and lintian's verdict where lintian is installed; the tarball's install.sh and
# --uninstall into a temporary HOME, with our hosts loading each installed format from there, and an
# update to a version that ships fewer files; the zip's files; the size of each package and binary.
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

deb=$packages/quorvel-graywick_${version}_amd64.deb
tarball=$packages/QuorvelGraywick-$version-linux-x86_64.tar.xz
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
fields=$(dpkg-deb -f "$deb" Package Version Architecture Depends Suggests)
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
grep -qx "Suggests: zenity | kdialog" <<<"$fields" || fail "deb: zenity and kdialog not suggested: $fields"

listing=$(dpkg-deb -c "$deb")
deb_files=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | grep -v '^./usr/share/doc/quorvel-graywick/manual/' | LC_ALL=C sort)
# The user's manual: its page and every picture that the page shows.
manual_files=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sed -n 's|^./usr/share/doc/quorvel-graywick/manual/||p')
grep -qx index.html <<<"$manual_files" || fail "deb: no manual (usr/share/doc/quorvel-graywick/manual/index.html)"
expected=$( { sed -E 's|^|./usr/lib/|' <<<"$linux_files"
              echo ./usr/share/doc/quorvel-graywick/changelog.gz
              echo ./usr/share/doc/quorvel-graywick/copyright; } | LC_ALL=C sort)
[ "$deb_files" = "$expected" ] || fail "deb files differ:$(diff <(echo "$expected") <(echo "$deb_files") || true)"
awk '$2 != "root/root" || ($1 !~ /^-rw-r--r--$/ && $1 !~ /^drwxr-xr-x$/) {print; bad=1} END {exit bad}' <<<"$listing" ||
  fail "deb: files not root-owned with modes 644/755"
# Every dependency resolves on this machine, as "apt install ./quorvel-graywick_*.deb" needs.
apt-get -s -o Debug::NoLocking=1 install "$deb" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "deb: apt cannot install it"; }
dpkg-deb -x "$deb" "$scratch/deb"
lib=$scratch/deb/usr/lib
load_installed "$lib/vst" "$lib/lv2" "$lib/clap" "$lib/vst3"
# The copyright file carries a notice and, word for word, the licence that every package ships;
# the changelog's latest entry is this version.
doc=$scratch/deb/usr/share/doc/quorvel-graywick
grep -qE '^Copyright: [0-9]{4} ' "$doc/copyright" || fail "deb: copyright has no Copyright notice: $(cat "$doc/copyright")"
license_paragraph=$(awk '/^License: / {start = NR} {line[NR] = $0} END {for (i = start + 1; i <= NR; i++) print line[i]}' \
                    "$doc/copyright" | sed 's/^ //; s/^\.$//')
[ "$license_paragraph" = "$(cat packaging/LICENSE.txt)" ] ||
  fail "deb: the copyright file's licence differs from packaging/LICENSE.txt:$(diff packaging/LICENSE.txt <(echo "$license_paragraph") || true)"
for picture in $(grep -oE 'src="[^"]+"' "$doc/manual/index.html" | sed 's/^src="//; s/"$//' | sort -u); do
  grep -qxF "$picture" <<<"$manual_files" || fail "deb: the manual shows $picture, which it does not carry"
done
zcat "$doc/changelog.gz" | head -1 | grep -q "^quorvel-graywick ($version) " ||
  fail "deb: changelog.gz does not start with version $version"
if command -v lintian >/dev/null; then
  lintian_output=$(lintian --display-info --pedantic --tag-display-limit 0 "$deb" 2>&1 |
                   grep -v '^running with root privileges is not recommended' || true)
  echo "lintian --display-info --pedantic $(basename "$deb"):"
  sed 's/^/  /' <<<"${lintian_output:-(nothing to report)}"
  refused=$(grep -E '^E: | (no-changelog|wrong-name-for-changelog-of-native-package|copyright-without-copyright-notice|hardening-no-bindnow|hardening-no-fortify-functions)( |$)' \
            <<<"$lintian_output" || true)
  [ -z "$refused" ] || fail "lintian: $refused"
else
  echo "!! lintian not installed: the .deb was not checked by it (scripts/install-deps.sh installs it)"
fi
echo "deb checked: $(basename "$deb"), Depends: $depends"

# --- tarball: install.sh into a temporary HOME (with a space, as some user folders have); the list
# of installed files goes to ~/.local/share, so the environment's own XDG_DATA_HOME must not count.
unset XDG_DATA_HOME
tar -C "$scratch" -xJf "$tarball"
unpacked=$scratch/QuorvelGraywick-$version-linux-x86_64
[ -x "$unpacked/install.sh" ] || fail "tarball: no executable install.sh"
cmp -s "$unpacked/LICENSE.txt" packaging/LICENSE.txt || fail "tarball: no LICENSE.txt"
[ -f "$unpacked/doc/manual/index.html" ] || fail "tarball: no doc/manual/index.html"
home="$scratch/home of a user"
manifest="$home/.local/share/quorvel-graywick/installed.txt"
mkdir -p "$home/.vst" "$home/.config/Quorvel-audio/QGWK01"
echo "another plug-in" >"$home/.vst/Other.so"
echo "kept" >"$home/.config/Quorvel-audio/QGWK01/Zoom"
(cd / && HOME=$home "$unpacked/install.sh") >"$scratch/install.log" 2>"$scratch/install.err" ||
  fail "install.sh failed: $(cat "$scratch/install.log" "$scratch/install.err")"
# As root it installs for root alone: it says so and names the .deb.
if [ "$(id -u)" -eq 0 ]; then
  grep -q "warning: run as root.*apt install ./quorvel-graywick_${version}_amd64.deb" "$scratch/install.err" ||
    fail "install.sh as root gave no warning pointing to the .deb: $(cat "$scratch/install.err")"
else
  [ ! -s "$scratch/install.err" ] || fail "install.sh complained: $(cat "$scratch/install.err")"
fi
printed=$(sed -n 's/^installed //p' "$scratch/install.log" | LC_ALL=C sort)
expected=$(sed -E 's|^([a-z0-9]+)/|'"$home"'/.\1/|' <<<"$linux_files" | LC_ALL=C sort)
[ "$printed" = "$expected" ] || fail "install.sh printed:$(diff <(echo "$expected") <(echo "$printed") || true)"
while IFS= read -r file; do
  relative=${file#"$home"/.}
  cmp -s "$file" "$unpacked/$relative" || fail "install.sh: $file differs from the package"
done <<<"$expected"
listed() { grep -v '^#' "$manifest" | LC_ALL=C sort; }
[ "$(listed)" = "$expected" ] || fail "install.sh listed:$(diff <(echo "$expected") <(listed) || true)"
leftovers=$(find "$home" -name '.QuorvelGraywick*' -o -name '.*.??????' | grep -v '/.config' || true)
[ -z "$leftovers" ] || fail "install.sh left partial files: $leftovers"
load_installed "$home/.vst" "$home/.lv2" "$home/.clap" "$home/.vst3"

# Updating replaces each file by a rename: a host holding the old file keeps it whole.
before=$(stat -c %i "$home/.vst/QuorvelGraywick.so")
HOME=$home "$unpacked/install.sh" >/dev/null 2>&1
[ "$(stat -c %i "$home/.vst/QuorvelGraywick.so")" != "$before" ] || fail "install.sh rewrote a file in place"

# An update to a version that no longer ships a file (here the LV2 presets and VST3's module info)
# removes it, and its folder once empty; everything else stays installed and listed.
newer=$scratch/newer
cp -r "$unpacked" "$newer"
rm "$newer/lv2/QuorvelGraywick.lv2/presets.ttl"
rm -r "$newer/vst3/QuorvelGraywick.vst3/Contents/Resources"
HOME=$home "$newer/install.sh" >"$scratch/update.log" 2>/dev/null || fail "install.sh of the newer version failed"
newer_expected=$(grep -v -e '/presets.ttl$' -e '/moduleinfo.json$' <<<"$expected")
[ "$(listed)" = "$newer_expected" ] || fail "after the update the list is:$(diff <(echo "$newer_expected") <(listed) || true)"
grep -qx "removed   $home/.lv2/QuorvelGraywick.lv2/presets.ttl" "$scratch/update.log" || fail "update did not say it removed presets.ttl"
for dropped in "$home/.lv2/QuorvelGraywick.lv2/presets.ttl" "$home/.vst3/QuorvelGraywick.vst3/Contents/Resources"; do
  [ ! -e "$dropped" ] || fail "the update left $dropped, which the newer version does not ship"
done
while IFS= read -r file; do [ -f "$file" ] || fail "the update removed $file"; done <<<"$newer_expected"

# A list naming a file outside the plug-in folders (edited by hand, or corrupt) never removes it.
echo "$home/.config/Quorvel-audio/QGWK01/Zoom" >>"$manifest"
HOME=$home "$newer/install.sh" --uninstall >"$scratch/uninstall.log" 2>/dev/null || fail "install.sh --uninstall failed"
removed=$(sed -n 's/^removed *//p' "$scratch/uninstall.log" | LC_ALL=C sort)
[ "$removed" = "$newer_expected" ] || fail "--uninstall printed:$(diff <(echo "$newer_expected") <(echo "$removed") || true)"
remaining=$(cd "$home" && find . -mindepth 1 | LC_ALL=C sort | paste -sd' ')
[ "$remaining" = "./.clap ./.config ./.config/Quorvel-audio ./.config/Quorvel-audio/QGWK01 ./.config/Quorvel-audio/QGWK01/Zoom ./.local ./.local/share ./.lv2 ./.vst ./.vst/Other.so ./.vst3" ] ||
  fail "after --uninstall the temporary HOME holds: $remaining"
echo "tarball checked: install.sh placed $(wc -l <<<"$expected") files, an update dropped 2, --uninstall removed the rest and its list"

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

# --- sizes: each package and each plug-in binary in them within its limit (MB = 10^6 bytes); the
# editor's pictures, stored packed, are most of every binary.
within() {
  local file=$1 limit_mb=$2 what=$3 size
  size=$(stat -c %s "$file")
  printf 'size %-58s %9d bytes (%s MB at most)\n' "$what" "$size" "$limit_mb"
  [ "$size" -le $((limit_mb * 1000000)) ] || fail "$what is $size bytes, over $limit_mb MB"
}
within "$deb" 8 "$(basename "$deb")"
within "$tarball" 8 "$(basename "$tarball")"
within "$zip" 20 "$(basename "$zip")"
unzip -q "$zip" -d "$scratch/zip"
while IFS= read -r -d '' binary; do
  stand_in "$binary" || within "$binary" 8 "${binary#"$scratch"/}"
done < <(find "$scratch/deb/usr/lib" "$scratch/zip" -type f \( -name '*.so' -o -name '*.dll' -o -name '*.clap' \
           -o -name '*.vst3' \) -print0 | LC_ALL=C sort -z)
