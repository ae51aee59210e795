#!/usr/bin/env bash
# The bundle as Debian's LV2 tools see it: the binaries export lv2_descriptor and lv2ui_descriptor
# alone, only the UI's binary links desktop libraries, lv2ls finds both plug-ins, lv2info reads
# each with its X11 UI and without a complaint, and sord_validate (when installed) finds the
# Turtle valid against the LV2 schemas.
# Usage: check-bundle.sh BUNDLE_DIR
set -euo pipefail
bundle=$(cd "$1" && pwd)
export LV2_PATH=$(dirname "$bundle")
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

fail() { echo "FAIL: $*"; cat "$errors"; exit 1; }

exports=$(nm -D --defined-only "$bundle/QuorvelGraywick.so" | awk '{print $3}')
[ "$exports" = lv2_descriptor ] || fail "the binary exports: $exports"
exports=$(nm -D --defined-only "$bundle/QuorvelGraywick_ui.so" | awk '{print $3}')
[ "$exports" = lv2ui_descriptor ] || fail "the UI binary exports: $exports"

# A headless host needs no desktop stack for the effect: only the UI's binary links one.
gui_libraries=$(readelf -d "$bundle/QuorvelGraywick.so" | grep NEEDED | grep -E 'X11|xcb|cairo|fontconfig|freetype|pixman|png' || true)
[ -z "$gui_libraries" ] || fail "the effect's binary needs desktop libraries: $gui_libraries"
readelf -d "$bundle/QuorvelGraywick_ui.so" | grep NEEDED | grep -q X11 || fail "the UI's binary does not link X11"

plugins=$(lv2ls 2>"$errors")
expected=$'http://quorvel-audio.eu/lv2/graywick\nhttp://quorvel-audio.eu/lv2/graywick-mono'
[ "$plugins" = "$expected" ] || fail "lv2ls lists: $plugins"
[ ! -s "$errors" ] || fail "lv2ls complains"

for uri in $plugins; do
  info=$(lv2info "$uri" 2>"$errors")
  [ ! -s "$errors" ] || fail "lv2info $uri complains"
  # The first release's 13 (mono 11), then three key controls and the key inputs.
  ports=$([ "$uri" = "${uri%-mono}" ] && echo 18 || echo 15)
  [ "$(grep -cE '^\s+Port [0-9]+:' <<<"$info")" -eq "$ports" ] || fail "$uri: not $ports ports"
  [ "$(sed -n '/Presets:/,/Port 0:/p' <<<"$info" | grep -vE 'Presets:|Port 0:' | grep -cE '\S')" -eq 33 ] || fail "$uri: not 33 presets"
  grep -q "Has latency: *yes, reported by port 6" <<<"$info" || fail "$uri: no latency port"
  grep -q "Extension Data: *http://lv2plug.in/ns/ext/state#interface" <<<"$info" || fail "$uri: no state interface"
  grep -A2 "http://quorvel-audio.eu/lv2/graywick#ui" <<<"$info" | grep -q "Class: *http://lv2plug.in/ns/extensions/ui#X11UI" \
    || fail "$uri: no X11 UI"
  # The Ratio: a logarithmic slider with named steps, not a list (hosts step a list evenly).
  ratio=$(sed -n '/Port 1:/,/Port 2:/p' <<<"$info")
  grep -q "Properties: *http://lv2plug.in/ns/ext/port-props#logarithmic" <<<"$ratio" || fail "$uri: Ratio not logarithmic"
  ! grep -q "lv2core#enumeration" <<<"$ratio" || fail "$uri: Ratio is a list"
  [ "$(grep -c ':1"' <<<"$ratio")" -eq 7 ] || fail "$uri: Ratio steps not named"
  # Every audio port in its group, with its channel.
  roles=$(grep -E "^\s+Designation: *http://lv2plug.in/ns/ext/port-groups#" <<<"$info" | sed 's/.*#//' | tr '\n' ' ')
  # The key inputs in their own group, a side chain of the input's.
  [ "$uri" = "${uri%-mono}" ] && expected="left right left right left right " || expected="center center center "
  [ "$roles" = "$expected" ] || fail "$uri: audio port designations: $roles"
  [ "$(grep -cE '^\s+Group: *http://quorvel-audio.eu/lv2/graywick#(stereo|mono)-(in|out|key)' <<<"$info")" -eq "$([ "$uri" = "${uri%-mono}" ] && echo 6 || echo 3)" ] \
    || fail "$uri: audio ports without their group"
done

if command -v sord_validate >/dev/null; then
  # The LV2 vocabularies and the RDF schemas: the bundles under /usr/lib/lv2 without a binary.
  schemas=()
  for vocabulary in /usr/lib/lv2/*.lv2; do
    compgen -G "$vocabulary/*.so" >/dev/null || schemas+=("$vocabulary"/*.ttl)
  done
  sord_validate "${schemas[@]}" "$bundle"/*.ttl >"$errors" 2>&1 || fail "sord_validate"
  grep -q "Found 0 errors" "$errors" || fail "sord_validate"
  echo "sord_validate: $(tail -1 "$errors")"
else
  echo "sord_validate not installed: Turtle checked by lv2ls and lv2info only"
fi
echo "bundle checked: $bundle"
