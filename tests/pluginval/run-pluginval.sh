#!/usr/bin/env bash
# Runs pluginval at strictness 10 on a VST3 or LV2 bundle, with its editor tests on a virtual
# display and a home of its own; says loudly when it cannot.
# Usage: run-pluginval.sh BUNDLE
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bundle=$(cd "$1" && pwd) || exit 1
tool="${QG_PLUGINVAL:-}"
if [[ -z "$tool" || ! -x "$tool" ]]; then
  echo "!! pluginval NOT RUN: set QG_PLUGINVAL to the pluginval program (scripts/test.sh does where ../shared/tools/pluginval/pluginval exists)"
  exit 77
fi
home=$(mktemp -d "${TMPDIR:-/tmp}/pluginval-home.XXXXXX")
log="$home/pluginval.log"
trap 'rm -rf "$home"' EXIT
# A private home keeps the user's settings and plug-ins out; lilv takes only the first bundle of a
# URI it finds, so the LV2 path holds ours alone.
export HOME="$home"
export LV2_PATH="$(dirname "$bundle")"
# Not --randomise: in a random order its state restoration test fails for every plug-in.
timeout 600 bash "$here/../support/with-xvfb.sh" "$tool" --strictness-level 10 --timeout-ms 300000 \
  --validate "$bundle" >"$log" 2>&1
status=$?
if [[ $status -ne 0 ]] || grep -q '^!!!' "$log" || ! grep -q '^SUCCESS' "$log"; then
  grep -E '^!!!' "$log"
  tail -40 "$log"
  echo "pluginval exited with $status"
  exit 1
fi
echo "pluginval: $(grep -c '^Completed tests in' "$log") test groups passed on $bundle"
