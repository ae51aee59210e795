#!/usr/bin/env bash
# The Windows installers without running them: both were built as NSIS programs, and the script's
# uninstaller removes exactly what its sections install. Every "/oname=" path is deleted by the
# uninstaller, every folder made inside a bundle is removed (only when empty), and the
# uninstaller touches none of the user's presets, banks or stored values.
# With the staged dist/ given, 7-Zip opens each installer: it carries exactly that architecture's files.
# Usage: check-nsis.sh NSI_FILE PACKAGES_DIR VERSION [DIST_DIR]
set -euo pipefail
nsi=$1
packages=$2
version=$3
dist=${4:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for arch in win64 win32; do
  installer=$packages/QuorvelGraywick-$version-$arch-setup.exe
  [ -s "$installer" ] || fail "no installer $installer"
  [ "$(head -c 2 "$installer")" = MZ ] || fail "$installer is no Windows program"
  grep -qa "NullsoftInst" "$installer" || fail "$installer carries no NSIS data"
  # The 64-bit installer is an x86-64 program, the 32-bit one an x86 program (the PE header's machine).
  header=$(od -An -tu4 -j60 -N4 "$installer" | tr -d ' ')
  machine=$(od -An -tx2 -j$((header + 4)) -N2 "$installer" | tr -d ' ')
  [ "$machine" = "$([ $arch = win64 ] && echo 8664 || echo 014c)" ] || fail "$installer is for machine $machine"
  python3 tests/pe/pe-version.py "$installer" "$version" >/dev/null ||
    fail "$installer: $(python3 tests/pe/pe-version.py "$installer" "$version")"
  echo "$arch installer: $(stat -c %s "$installer") bytes ($(du -h "$installer" | cut -f1))"
  [ -n "$dist" ] || continue
  source=$dist/windows-x64
  [ $arch = win32 ] && source=$dist/windows-x86
  7z x -y -o"$scratch/$arch" "$installer" >/dev/null || fail "7z cannot open $installer"
  # NSIS names the payload by its folder variables: compare by file name.
  # The manual, when the dist has one, comes along beside the plug-ins (its own folder).
  carried=$(cd "$scratch/$arch" && find . -type f ! -path './$PLUGINSDIR/*' ! -name Uninstall.exe -printf '%f\n' | LC_ALL=C sort)
  packaged=$( { (cd "$source" && find . -type f -printf '%f\n')
                [ ! -d "$dist/manual" ] || (cd "$dist/manual" && find . -type f -printf '%f\n'); } | LC_ALL=C sort)
  [ "$carried" = "$packaged" ] || fail "$arch installer carries: $carried; dist has: $packaged"
  while IFS= read -r file; do
    original=$(find "$source" "$dist/manual" -type f -name "$(basename "$file")" 2>/dev/null | head -1)
    [ -n "$original" ] && cmp -s "$file" "$original" ||
      fail "$arch installer: $(basename "$file") differs from dist"
  done < <(find "$scratch/$arch" -type f ! -path '*/$PLUGINSDIR/*' ! -name Uninstall.exe)
done

grep -qE '^SetCompressor /SOLID lzma$' "$nsi" && grep -qE '^SetCompressorDictSize 64$' "$nsi" ||
  fail "the installers are not compressed as one LZMA block with a 64 MB dictionary"

# The script without comments, the uninstaller's section on its own.
script=$(sed -E 's/^\s*[;#].*//' "$nsi")
# The paths are defines (the VST3 bundle's, the CLAP file's): spelled out, their folders show in every
# path. Defines made of defines: until nothing changes.
grep -qE '^!define VST3_BUNDLE "' <<<"$script" || fail "no VST3_BUNDLE define"
for _ in 1 2 3; do
  while IFS=$'\t' read -r name value; do
    script=${script//"\${$name}"/$value}
  done < <(sed -nE 's/^!define (VST3_[A-Z_]+|CLAP_FILE) "([^"]+)"$/\1\t\2/p' <<<"$script")
done
uninstall=$(sed -n '/^Section "Uninstall"/,/^SectionEnd/p' <<<"$script")
install=$(sed '/^Section "Uninstall"/,/^SectionEnd/d' <<<"$script")
[ -n "$uninstall" ] || fail "no uninstall section"

installed=$( { grep -oE '"/oname=[^"]+"' <<<"$install" | sed -E 's|^"/oname=||; s|"$||'
               grep -oE '^\s*WriteUninstaller "[^"]+"' <<<"$install" | sed -E 's|.*"([^"]+)"|\1|'; } | LC_ALL=C sort -u)
deleted=$(grep -oE '^\s*Delete (/REBOOTOK )?"[^"]+"' <<<"$uninstall" | sed -E 's|.*"([^"]+)"|\1|' | LC_ALL=C sort -u)
[ "$(wc -l <<<"$installed")" -ge 4 ] || fail "found too few installed files: $installed"
[ "$installed" = "$deleted" ] ||
  fail "installed and uninstalled files differ (< installed only, > deleted only):$(diff <(echo "$installed") <(echo "$deleted") || true)"

# Bundle folders the installer makes: each removed by the uninstaller, deepest first.
removed_folders=$(grep -oE '^\s*RMDir "[^"]+"' <<<"$uninstall" | sed -E 's|.*"([^"]+)"|\1|')
while IFS= read -r file; do
  folder=${file%\\*}
  child_line=0
  while [[ $folder == *'.vst3'* ]]; do
    line=$(grep -nxF "$folder" <<<"$removed_folders" | cut -d: -f1)
    [ -n "$line" ] || fail "the uninstaller leaves the bundle folder $folder"
    [ "$line" -gt "$child_line" ] || fail "the uninstaller removes $folder before the folders in it"
    child_line=$line
    folder=${folder%\\*}
  done
done <<<"$installed"

# Nothing recursive or by pattern, and nothing of the user's. A file in use goes at the next restart.
# The one exception is the manual's folder inside the program's own folder, which holds only ours.
grep -vE '^\s*RMDir\s+(/r\s+/REBOOTOK|/REBOOTOK\s+/r|/r)\s+"\$INSTDIR\\Manual"\s*$' <<<"$script" |
  grep -qE 'RMDir\s+(/REBOOTOK\s+)?/r|Delete\s+(/REBOOTOK\s+)?"[^"]*\*' && fail "the script removes by pattern or recursively"
grep -qE '^\s*Delete "' <<<"$uninstall" && fail "the uninstaller deletes a file without /REBOOTOK: a file in use would stay for good"
grep -qiE '\$(APPDATA|LOCALAPPDATA|DOCUMENTS|PROFILE|DESKTOP)|HKCU|Quorvel-audio|\.qx[pb]' <<<"$uninstall" &&
  fail "the uninstaller reaches into the user's files or stored values"
keys=$(grep -oE 'DeleteReg(Key|Value)[^\n]*' <<<"$uninstall")
[ "$keys" = 'DeleteRegKey HKLM "${UNINSTALL_KEY}"' ] || fail "the uninstaller deletes registry keys: $keys"
grep -q 'UNINSTALL_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\' "$nsi" ||
  fail "the uninstaller is not registered in Add/Remove Programs"
echo "installers checked: $(wc -l <<<"$installed") files installed, the same removed; the user's files untouched"
