#!/usr/bin/env bash
# Every format's metadata carries the project's one version: the VST2 vendor version (1.2.0 is 1200)
# as a host reads it, and the LV2 plug-ins' minor and micro versions as lilv's Turtle reader parses them.
# Usage: check-version.sh VERSION VSTINFO VST2_BINARY LV2_BUNDLE
set -euo pipefail
version=$1 vstinfo=$2 binary=$3 bundle=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
IFS=. read -r major minor patch <<<"$version"

info=$("$vstinfo" "$binary")
grep -q "(vendor version $((major * 1000 + minor * 100 + patch)))" <<<"$info" ||
  fail "VST2: $(grep vendor <<<"$info") for version $version"

triples=$(sordi "$bundle/QuorvelGraywick.ttl")
for uri in http://quorvel-audio.eu/lv2/graywick http://quorvel-audio.eu/lv2/graywick-mono; do
  for pair in "minorVersion $minor" "microVersion $patch"; do
    grep -qE "^<$uri> <http://lv2plug.in/ns/lv2core#${pair% *}> \"${pair#* }\"\^\^<http://www.w3.org/2001/XMLSchema#integer> \.$" <<<"$triples" ||
      fail "LV2 $uri: no ${pair% *} ${pair#* }"
  done
done
echo "VST2 and LV2 carry version $version"
