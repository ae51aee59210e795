#!/usr/bin/env bash
# Runs the installers silently under Wine in a throw-away 64-bit prefix, as a studio deploys by
# script and as a user upgrades: for each architecture, the files each places (the 32-bit one in the
# 32-bit folders), VST2 folders moved and formats unticked on reinstalls, an upgrade to the next
# version and a downgrade back (both built from the same script), and a host that holds the plug-in
# during an upgrade and during the uninstall (tests/packaging/hold-file.c stands in for it). Loads
# the installed DLLs with our Windows host (vstinfo.exe), then runs the uninstallers and checks that
# nothing is left but the user's own files and stored values.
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
holders=()
cleanup() {
  touch "$scratch/release-win64" "$scratch/release-win32" 2>/dev/null || true
  local pid
  for pid in "${holders[@]}"; do wait "$pid" 2>/dev/null || true; done
  wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
"$wine64" wineboot --init >/dev/null 2>&1 || fail "wineboot"
wineserver -w
# One server for the whole test: a server that exits between two steps saves the registry while the
# next step's starts and reads it, and that step may see the registry as it was before.
wineserver -p
c=$WINEPREFIX/drive_c
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorvelGraywick'
# The prefix's drive_c is C:, the rest of the Unix tree Z: (worked out here: no Wine call to fail).
windows_path() {
  local path=$1
  if [[ $path == "$c"/* ]]; then path="C:${path#"$c"}"; else path="Z:$path"; fi
  echo "${path//\//\\}"
}

# The next version, built from the same script, with the same files as small stand-ins that name
# it: the tests tell the versions' files apart, and load only the version under test.
IFS=. read -r major minor patch <<<"$version"
next=$major.$minor.$((patch + 1))
while IFS= read -r -d '' file; do
  mkdir -p "$(dirname "$scratch/next-dist/$file")"
  echo "stand-in for $file $next" >"$scratch/next-dist/$file"
done < <(cd "$dist" && find windows-x64 windows-x86 -type f -print0)

# The user's own things, which the uninstallers must leave: a stored value, a bank, another plug-in.
"$wine64" reg add 'HKCU\SOFTWARE\Quorvel-audio\QGWK01' /v Zoom /t REG_DWORD /d 2 /f >/dev/null 2>&1 || fail "reg add"
mkdir -p "$c/users/Public/Documents" "$c/Program Files/VSTPlugins"
echo bank >"$c/users/Public/Documents/My bank.qxb"
echo "another plug-in" >"$c/Program Files/VSTPlugins/Other.dll"

# Per architecture: ARCH LOADER REG_VIEW PROGRAM_FILES COMMON_FILES VST3_ARCH DIST_FOLDER MINGW_GCC
set_arch() {
  arch=$1
  if [ "$arch" = win64 ]; then
    loader=$wine64 view=64 program_files="$c/Program Files" vst3_arch=x86_64-win source=$dist/windows-x64
    gcc=x86_64-w64-mingw32-gcc bits=64
  else
    loader=wine view=32 program_files="$c/Program Files (x86)" vst3_arch=x86-win source=$dist/windows-x86
    gcc=i686-w64-mingw32-gcc bits=32
  fi
  common="$program_files/Common Files"
  next_source=$scratch/next-dist/$(basename "$source")
  installer=$packages/QuorvelGraywick-$version-$arch-setup.exe
  next_installer=$scratch/QuorvelGraywick-$next-$arch-setup.exe
  vstinfo=$PWD/build/$arch/bin/vstinfo.exe
  holder=$scratch/hold-file-$arch.exe
  vst3_module="$common/VST3/QuorvelGraywick.vst3/Contents/$vst3_arch/QuorvelGraywick.vst3"
  clap_file="$common/CLAP/QuorvelGraywick.clap"
}

# Runs an installer silently; its exit code in $status, what it said in $said.
run_installer() { # INSTALLER ARGS...
  local program=$1
  shift
  status=0
  said=$("$loader" "$program" /S "$@" 2>&1) || status=$?
}

registry() { # VALUE: its data, or nothing
  "$wine64" reg query "$key" /v "$1" "/reg:$view" 2>/dev/null | sed -nE "s/^\s*$1\s+REG_\w+\s+//p" | tr -d '\r'
}

# Exactly the formats FORMATS (vst2,vst3,clap) are installed from SOURCE and registered at VERSION,
# the VST2 DLL in VST2_FOLDER.
check_installed() { # WHAT FORMATS VST2_FOLDER SOURCE VERSION
  local what="$arch $1" formats=",$2," vst2=$3 from=$4 expected_version=$5
  local pairs=(
    "vst2=$vst2/QuorvelGraywick.dll=$from/QuorvelGraywick.dll"
    "vst3=$vst3_module=$from/QuorvelGraywick.vst3/Contents/$vst3_arch/QuorvelGraywick.vst3"
    "vst3=$common/VST3/QuorvelGraywick.vst3/Contents/Resources/moduleinfo.json=$from/QuorvelGraywick.vst3/Contents/Resources/moduleinfo.json"
    "clap=$clap_file=$from/QuorvelGraywick.clap"
  )
  local pair format installed packaged
  for pair in "${pairs[@]}"; do
    IFS='=' read -r format installed packaged <<<"$pair"
    if [[ $formats == *",$format,"* ]] && [ -e "$packaged" ]; then
      cmp -s "$installed" "$packaged" || fail "$what: $installed not installed as packaged ($(basename "$(dirname "$packaged")"))"
    else
      [ ! -e "$installed" ] || fail "$what: $format unticked or not packaged, but $installed is still there"
    fi
  done
  [[ $formats == *",vst3,"* ]] || [ ! -e "$common/VST3/QuorvelGraywick.vst3" ] || fail "$what: the VST3 bundle's folders are left"
  [ -f "$program_files/Quorvel Graywick/Uninstall.exe" ] || fail "$what: no uninstaller"
  if [ -f "$(dirname "$4")/manual/index.html" ]; then
    cmp -s "$program_files/Quorvel Graywick/Manual/index.html" "$(dirname "$4")/manual/index.html" ||
      fail "$what: the manual is not installed as packaged"
  fi
  [ "$(registry DisplayVersion)" = "$expected_version" ] ||
    fail "$what: Add/Remove Programs says version '$(registry DisplayVersion)', expected $expected_version ($view-bit view)"
  local registered=
  [ -n "$(registry Vst2Folder)" ] && registered+=vst2,
  [ "$(registry Vst3)" = 0x1 ] && registered+=vst3,
  [ "$(registry Clap)" = 0x1 ] && registered+=clap,
  [ ",$registered" = "$formats" ] || fail "$what: registered formats ${registered%,}, expected $2"
  [[ $formats != *",vst2,"* ]] || [ "$(registry Vst2Folder)" = "$(windows_path "$vst2")" ] ||
    fail "$what: registered VST2 folder $(registry Vst2Folder), expected $(windows_path "$vst2")"
  [ -n "$(registry EstimatedSize)" ] && [ -n "$(registry DisplayIcon)" ] || fail "$what: no EstimatedSize or DisplayIcon"
}

# Holds FILE as a host that loaded it does, until release_file.
hold_file() { # FILE
  rm -f "$scratch/ready-$arch" "$scratch/release-$arch"
  "$loader" "$holder" open "$(windows_path "$1")" "$(windows_path "$scratch")\\ready-$arch" \
    "$(windows_path "$scratch")\\release-$arch" >"$scratch/holder-$arch.log" 2>&1 &
  holders+=($!)
  local deadline=$((SECONDS + 120))
  until [ -f "$scratch/ready-$arch" ]; do
    kill -0 "${holders[-1]}" 2>/dev/null || fail "$arch: the stand-in host could not hold $1: $(cat "$scratch/holder-$arch.log")"
    [ $SECONDS -lt $deadline ] || fail "$arch: the stand-in host did not hold $1 within 120 s"
    sleep 0.1
  done
}
release_file() {
  touch "$scratch/release-$arch"
  wait "${holders[-1]}" || fail "$arch: the stand-in host failed: $(cat "$scratch/holder-$arch.log")"
  unset 'holders[-1]'
}

install_scenarios() { # ARCH
  set_arch "$1"
  bash packaging/windows/build-installer.sh "$arch" "$next" "$next_source" "$next_installer"
  "$gcc" -municode -O1 -o "$holder" tests/packaging/hold-file.c
  local default_vst2="$program_files/VSTPlugins" plugins="$c/Plugins$bits/VST" studio="$c/Studio$bits/VST"

  run_installer "$installer"
  [ $status = 0 ] || fail "$arch: the installer failed ($status): $said"
  check_installed "first install" vst2,vst3,clap "$default_vst2" "$source" "$version"

  # Moving the VST2 folder twice: the DLL moves along, the folders the installer made go when empty.
  run_installer "$installer" "/VST2DIR=$(windows_path "$plugins")"
  [ $status = 0 ] || fail "$arch: the reinstall into $plugins failed ($status): $said"
  check_installed "reinstall into C:\\Plugins$bits\\VST" vst2,vst3,clap "$plugins" "$source" "$version"
  [ ! -e "$default_vst2/QuorvelGraywick.dll" ] || fail "$arch: the reinstall left the DLL in the old VST2 folder"
  run_installer "$installer" "/VST2DIR=$(windows_path "$studio")"
  [ $status = 0 ] || fail "$arch: the reinstall into $studio failed ($status): $said"
  check_installed "reinstall into C:\\Studio$bits\\VST" vst2,vst3,clap "$studio" "$source" "$version"
  [ ! -e "$c/Plugins$bits" ] || fail "$arch: the folders the installer made for the VST2 folder it left are still there: C:\\Plugins$bits"
  if [ "$arch" = win64 ]; then
    [ -f "$default_vst2/Other.dll" ] || fail "$arch: another plug-in in the old VST2 folder is gone"
  else
    [ ! -e "$default_vst2" ] || fail "$arch: the VST2 folder that the installer made and left is still there"
  fi

  # Formats on reinstalls: exactly the ticked ones (none given: those installed).
  local formats
  for formats in vst2,clap "" vst3 vst2,vst3,clap; do
    local given=$formats
    [ -n "$formats" ] || given=vst2,clap
    local options=()
    [ -z "$formats" ] || options+=("/FORMATS=$formats")
    [[ ,$given, != *,vst2,* ]] || options+=("/VST2DIR=$(windows_path "$studio")")
    run_installer "$installer" "${options[@]}"
    [ $status = 0 ] || fail "$arch: the reinstall with /FORMATS=$formats failed ($status): $said"
    check_installed "reinstall with /FORMATS=$formats" "$given" "$studio" "$source" "$version"
  done
  [ -e "$common/VST3" ] || fail "$arch: the VST3 folder is not there again"
  run_installer "$installer" /FORMATS=vst2,aax
  [ $status = 2 ] || fail "$arch: /FORMATS=vst2,aax: exit $status, expected 2 (bad command line): $said"
  grep -q "unknown format 'aax'" <<<"$said" || fail "$arch: /FORMATS=vst2,aax: said '$said'"
  check_installed "after /FORMATS=vst2,aax" vst2,vst3,clap "$studio" "$source" "$version"

  # A host holds the DLL: the upgrade changes nothing, says why and exits 3.
  hold_file "$studio/QuorvelGraywick.dll"
  run_installer "$next_installer"
  [ $status = 3 ] || fail "$arch: upgrade with the DLL in use: exit $status, expected 3: $said"
  grep -q "in use" <<<"$said" || fail "$arch: upgrade with the DLL in use said: '$said'"
  check_installed "upgrade with the DLL in use" vst2,vst3,clap "$studio" "$source" "$version"
  release_file

  run_installer "$next_installer"
  [ $status = 0 ] || fail "$arch: the upgrade to $next failed ($status): $said"
  check_installed "upgrade to $next" vst2,vst3,clap "$studio" "$next_source" "$next"

  # Downgrades: refused silently unless allowed.
  run_installer "$installer"
  [ $status = 4 ] || fail "$arch: downgrade: exit $status, expected 4: $said"
  grep -q "newer" <<<"$said" || fail "$arch: downgrade said: '$said'"
  check_installed "refused downgrade" vst2,vst3,clap "$studio" "$next_source" "$next"
  run_installer "$installer" /ALLOWDOWNGRADE
  [ $status = 0 ] || fail "$arch: downgrade with /ALLOWDOWNGRADE: exit $status: $said"
  check_installed "downgrade with /ALLOWDOWNGRADE" vst2,vst3,clap "$studio" "$source" "$version"

  local info
  info=$("$loader" "$vstinfo" "$(windows_path "$studio/QuorvelGraywick.dll")" 2>/dev/null) || fail "$arch: vstinfo.exe cannot load the installed DLL"
  grep -q "^name      Quorvel Graywick" <<<"$info" || fail "$arch: vstinfo.exe: $info"
  # Our Windows host loads VST2 only; the CLAP and VST3 files are checked byte for byte above.
  stand_in "$source/QuorvelGraywick.clap" && echo "!! $arch CLAP: a stand-in was installed (the CLAP build has not landed)"
  echo "$arch: installed, moved twice, formats unticked and ticked, held during an upgrade (refused)," \
       "upgraded to $next, downgrade refused and allowed; loaded from $studio"
}

# The uninstaller with the DLL held: everything else goes, the DLL at the next restart, and it says so.
uninstall_holding_the_dll() { # ARCH
  set_arch "$1"
  local studio="$c/Studio$bits/VST"
  hold_file "$studio/QuorvelGraywick.dll"
  # From a copy, with _?= so that it runs in place and its exit code comes back (cmd passes the
  # folder unquoted, as NSIS wants it).
  cp "$program_files/Quorvel Graywick/Uninstall.exe" "$c/uninstall-$arch.exe"
  status=0
  said=$("$loader" cmd /c "C:\\uninstall-$arch.exe /S _?=$(windows_path "$program_files/Quorvel Graywick")" 2>&1) || status=$?
  rm "$c/uninstall-$arch.exe"
  # 3010 ("restart needed"), of which a Unix exit status keeps the low byte.
  [ $status = $((3010 % 256)) ] || fail "$arch: uninstall with the DLL in use: exit $status, expected 3010: $said"
  grep -q "when Windows restarts" <<<"$said" || fail "$arch: uninstall with the DLL in use said: '$said'"
  "$wine64" reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations /reg:64 2>/dev/null |
    grep -qF "$(windows_path "$studio/QuorvelGraywick.dll")" || fail "$arch: the held DLL is not marked for removal at restart"
  "$wine64" reg query "$key" "/reg:$view" >/dev/null 2>&1 && fail "$arch: the uninstaller left its registry key"
  for file in "$vst3_module" "$clap_file" "$program_files/Quorvel Graywick"; do
    [ ! -e "$file" ] || fail "$arch: the uninstaller left $file"
  done
  release_file
  echo "$arch: uninstalled with the DLL in use: exit 3010, the DLL marked for removal at restart"
}

install_scenarios win64
$with_win32 && install_scenarios win32
# Both architectures installed side by side, each in its own registry view.
set_arch win64
[ "$(registry DisplayVersion)" = "$version" ] || fail "win64 entry gone after the 32-bit installs"
uninstall_holding_the_dll win64
$with_win32 && uninstall_holding_the_dll win32

# The restart: Wine's wineboot carries out the pending removals as Windows does at boot.
"$wine64" wineboot -r >/dev/null 2>&1
"$wine64" reg query 'HKCU\SOFTWARE\Quorvel-audio\QGWK01' /v Zoom >/dev/null 2>&1 || fail "the user's stored values are gone"
[ -f "$c/users/Public/Documents/My bank.qxb" ] || fail "the user's bank is gone"
[ -f "$c/Program Files/VSTPlugins/Other.dll" ] || fail "another plug-in in the VST2 folder is gone"
left=$(find "$c" -iname '*QuorvelGraywick*' -o -iname 'Quorvel Graywick' -o -path "$c/Studio*" -o -path "$c/Plugins*" |
       grep -v '/users/' || true)
[ -z "$left" ] || fail "after the uninstallers and a restart, left: $left"
for folder in "Program Files/Common Files/CLAP" "Program Files/Common Files/VST3" \
              "Program Files (x86)/Common Files/CLAP" "Program Files (x86)/Common Files/VST3" \
              "Program Files (x86)/VSTPlugins"; do
  [ ! -e "$c/$folder" ] || fail "the uninstaller left the folder it made: $folder"
done
echo "installers run under Wine: $($with_win32 && echo "win64 and win32" || echo win64) installed silently," \
     "reinstalled, upgraded, downgraded, held by a host, and uninstalled to nothing but the user's files"
