#!/usr/bin/env bash
# Runs the installers silently under Wine in a throw-away 64-bit prefix, as a studio deploys by
# script: checks the files each places (the 32-bit one in the 32-bit folders), loads the installed
# DLLs with our Windows host (vstinfo.exe), then runs the registered uninstallers silently and checks
# that nothing is left but the user's own files and stored values.
# The 64-bit installer is a 64-bit program and runs under any Wine; the 32-bit one needs a machine
# that runs 32-bit code, and runs only with --win32.
# Usage: run-nsis-wine.sh STAGED_DIST PACKAGES_DIR VERSION [--win32]
set -euo pipefail
cd "$(dirname "$0")/../.."
dist=$(cd "$1" && pwd)
packages=$(cd "$2" && pwd)
version=$3
with_win32=false
[ "${4:-}" = --win32 ] && with_win32=true
fail() { echo "FAIL: $*" >&2; exit 1; }
stand_in() { head -c 8 "$1" | grep -q '^stand-in'; }

# The 64-bit work goes through Wine's 64-bit loader: Debian's `wine` command (and the wineboot and
# winepath wrappers) start the 32-bit one whenever wine32 is installed, which fails where the kernel
# refuses 32-bit code. The 32-bit installer and host alone need `wine`.
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINELOADER=$wine64
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() { wineserver -k 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT
"$wine64" wineboot --init >/dev/null 2>&1 || fail "wineboot"
wineserver -w
c=$WINEPREFIX/drive_c
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorvelGraywick'

# The user's own things, which the uninstallers must leave: a stored value, a bank, another plug-in.
"$wine64" reg add 'HKCU\SOFTWARE\Quorvel-audio\QGWK01' /v Zoom /t REG_DWORD /d 2 /f >/dev/null 2>&1 || fail "reg add"
mkdir -p "$c/users/Public/Documents" "$c/Program Files/VSTPlugins"
echo bank >"$c/users/Public/Documents/My bank.qxb"
echo "another plug-in" >"$c/Program Files/VSTPlugins/Other.dll"

check_installed() { # ARCH PROGRAM_FILES COMMON_FILES VST2_FOLDER SOURCE VST3_ARCH VSTINFO REG_VIEW
  local loader=$wine64
  [ "$1" = win32 ] && loader=wine
  local arch=$1 program_files=$2 common=$3 vst2=$4 source=$5 vst3_arch=$6 vstinfo=$7 view=$8
  local pairs=(
    "$vst2/QuorvelGraywick.dll=$source/QuorvelGraywick.dll"
    "$common/VST3/QuorvelGraywick.vst3/Contents/$vst3_arch/QuorvelGraywick.vst3=$source/QuorvelGraywick.vst3/Contents/$vst3_arch/QuorvelGraywick.vst3"
    "$common/CLAP/QuorvelGraywick.clap=$source/QuorvelGraywick.clap"
  )
  local pair
  for pair in "${pairs[@]}"; do
    cmp -s "${pair%%=*}" "${pair#*=}" || fail "$arch: ${pair%%=*} not installed as packaged"
  done
  [ -f "$program_files/Quorvel Graywick/Uninstall.exe" ] || fail "$arch: no uninstaller"
  "$wine64" reg query "$key" /v DisplayVersion "/reg:$view" 2>/dev/null | grep -q "$version" ||
    fail "$arch: not registered in Add/Remove Programs ($view-bit view)"
  local info
  info=$("$loader" "$vstinfo" "$("$wine64" winepath -w "$vst2/QuorvelGraywick.dll")" 2>/dev/null) || fail "$arch: vstinfo.exe cannot load the installed DLL"
  grep -q "^name      Quorvel Graywick" <<<"$info" || fail "$arch: vstinfo.exe: $info"
  # Our Windows host loads VST2 only; the CLAP and VST3 files are checked byte for byte above.
  stand_in "$source/QuorvelGraywick.clap" && echo "!! $arch CLAP: a stand-in was installed (the CLAP build has not landed)"
  echo "$arch installed and loaded: $vst2/QuorvelGraywick.dll"
}

uninstall() { # PROGRAM_FILES
  "$wine64" "$("$wine64" winepath -w "$1/Quorvel Graywick/Uninstall.exe")" /S >/dev/null 2>&1 || fail "the uninstaller failed"
  # The uninstaller copies itself away and runs from there: wait for it.
  wineserver -w
}

# 64-bit: the default folders.
"$wine64" "$packages/QuorvelGraywick-$version-win64-setup.exe" /S >/dev/null 2>&1 || fail "win64 installer failed"
wineserver -w
check_installed win64 "$c/Program Files" "$c/Program Files/Common Files" "$c/Program Files/VSTPlugins" \
  "$dist/windows-x64" x86_64-win "$PWD/build/win64/bin/vstinfo.exe" 64

# Again with the VST2 folder chosen on the command line: the plug-in moves there, the other stays.
"$wine64" "$packages/QuorvelGraywick-$version-win64-setup.exe" /S '/VST2DIR=C:\Studio\VST64' >/dev/null 2>&1 ||
  fail "win64 installer failed on a reinstall"
wineserver -w
check_installed win64 "$c/Program Files" "$c/Program Files/Common Files" "$c/Studio/VST64" \
  "$dist/windows-x64" x86_64-win "$PWD/build/win64/bin/vstinfo.exe" 64
[ ! -e "$c/Program Files/VSTPlugins/QuorvelGraywick.dll" ] || fail "the reinstall left the DLL in the old VST2 folder"

# 32-bit beside it: the 32-bit folders, and a VST2 folder chosen on the command line.
if $with_win32; then
  wine "$packages/QuorvelGraywick-$version-win32-setup.exe" /S '/VST2DIR=C:\Studio\VST32' >/dev/null 2>&1 ||
    fail "win32 installer failed"
  wineserver -w
  check_installed win32 "$c/Program Files (x86)" "$c/Program Files (x86)/Common Files" "$c/Studio/VST32" \
    "$dist/windows-x86" x86-win "$PWD/build/win32/bin/vstinfo.exe" 32
fi

uninstall "$c/Program Files"
"$wine64" reg query "$key" /reg:64 >/dev/null 2>&1 && fail "win64 uninstaller left its registry key"
if $with_win32; then
  uninstall "$c/Program Files (x86)"
  "$wine64" reg query "$key" /reg:32 >/dev/null 2>&1 && fail "win32 uninstaller left its registry key"
fi
"$wine64" reg query 'HKCU\SOFTWARE\Quorvel-audio\QGWK01' /v Zoom >/dev/null 2>&1 || fail "the user's stored values are gone"
[ -f "$c/users/Public/Documents/My bank.qxb" ] || fail "the user's bank is gone"
[ -f "$c/Program Files/VSTPlugins/Other.dll" ] || fail "another plug-in in the VST2 folder is gone"
left=$(find "$c" -iname '*QuorvelGraywick*' -o -iname 'Quorvel Graywick' -o -path "$c/Studio/VST32" -o -path "$c/Studio/VST64" |
       grep -v '/users/' || true)
[ -z "$left" ] || fail "the uninstallers left: $left"
for folder in "Program Files/Common Files/CLAP" "Program Files/Common Files/VST3" \
              "Program Files (x86)/Common Files/CLAP" "Program Files (x86)/Common Files/VST3"; do
  [ ! -e "$c/$folder" ] || fail "the uninstaller left the folder it made: $folder"
done
echo "installers run under Wine: $($with_win32 && echo "win64 and win32" || echo win64) installed silently," \
     "loaded, and uninstalled to nothing but the user's files"
