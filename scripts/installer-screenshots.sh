#!/usr/bin/env bash
# Shows the 64-bit installer's pages as a user meets them: runs it under Wine on a virtual screen
# (Xvfb), steps through every page with the keyboard and saves a PNG of each, then the questions a
# user may meet: the plug-in in use (a host holding the DLL) and a downgrade over a newer version.
# For the second install a placeholder manual is put where the packages install it, so that the
# finish page offers it.
# Usage: installer-screenshots.sh INSTALLER OUT_DIR [NEWER_INSTALLER]
# Needs xvfb, xdotool, imagemagick (import) and x86_64-w64-mingw32-gcc.
set -euo pipefail
cd "$(dirname "$0")/.."
installer=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
newer=${3:-}
[ -z "$newer" ] || newer=$(cd "$(dirname "$newer")" && pwd)/$(basename "$newer")
mkdir -p "$out"
out=$(cd "$out" && pwd)
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
scratch=$(mktemp -d)
export WINELOADER=$wine64 WINEPREFIX=$scratch/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
cleanup() { touch "$scratch/release"; wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT
"$wine64" wineboot --init >/dev/null 2>&1
wineserver -w

# Waits until the screen has changed from $last and then held still for three seconds; saves it as NAME.
shoot() { # NAME
  local deadline=$((SECONDS + 300)) previous= current still=0
  while [ $SECONDS -lt $deadline ]; do
    current=$(import -window root png:- 2>/dev/null | md5sum)
    if [ "$current" = "$previous" ]; then still=$((still + 1)); else still=0; fi
    if [ $still -ge 3 ] && [ "$current" != "${last:-}" ]; then
      import -window root "$out/$1.png"
      last=$current
      echo "$out/$1.png"
      return
    fi
    previous=$current
    sleep 1
  done
  echo "installer-screenshots: the screen did not settle for $1" >&2
  exit 1
}
press() { xdotool search --sync --name "Setup" windowactivate --sync key "$@" >/dev/null 2>&1 || xdotool key "$@"; }

installed="$WINEPREFIX/drive_c/Program Files/Quorvel Graywick/Uninstall.exe"
"$wine64" "$installer" &
setup=$!
xdotool search --sync --name "Setup" >/dev/null
shoot 1-welcome
press Return
shoot 2-licence
press Return
shoot 3-components
press Return
shoot 4-vst2-folder
press Return
until [ -f "$installed" ]; do sleep 0.5; done
shoot 5-finish
press Return
wait "$setup" || true
wineserver -w

if [ -n "$newer" ]; then
  x86_64-w64-mingw32-gcc -municode -O1 -o "$scratch/hold.exe" tests/packaging/hold-file.c
  "$wine64" "$scratch/hold.exe" open 'C:\Program Files\VSTPlugins\QuorvelGraywick.dll' \
    "$("$wine64" winepath -w "$scratch")\\ready" "$("$wine64" winepath -w "$scratch")\\release" &
  until [ -f "$scratch/ready" ]; do sleep 0.2; done
  mkdir -p "$WINEPREFIX/drive_c/Program Files/Quorvel Graywick/Manual"
  echo "<p>manual</p>" >"$WINEPREFIX/drive_c/Program Files/Quorvel Graywick/Manual/index.html"
  "$wine64" "$newer" &
  setup=$!
  xdotool search --sync --name "Setup" >/dev/null
  shoot 6-newer-welcome
  press Return; shoot 7-newer-licence
  press Return; shoot 8-newer-components
  press Return; shoot 9-newer-vst2-folder
  press Return; shoot 10-in-use
  touch "$scratch/release"
  press Return
  shoot 11-in-use-retried-finish-with-manual
  # Not Finish: that would open the placeholder manual in a browser.
  wineserver -k
  wait "$setup" || true
  "$wine64" "$installer" &
  setup=$!
  xdotool search --sync --name "Setup" >/dev/null
  shoot 12-downgrade-question
  press n
  wait "$setup" || true
fi
