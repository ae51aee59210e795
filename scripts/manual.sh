#!/usr/bin/env bash
# The user's manual: the chapters in docs/manual/ made into one HTML page with its pictures (editor
# pictures from qg-snapshot, plots of every factory program from qg-demo).
# usage: bash scripts/manual.sh [--out DIR]      (default: build/manual; opens as DIR/index.html)
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/manual
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=$2; shift 2 ;;
    *) echo "usage: bash scripts/manual.sh [--out DIR]" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh
[ -f build/linux/build.ninja ] || cmake --preset linux >/dev/null
cmake --build --preset linux -j"$(nproc)" --target qg_snapshot qg_demo >/dev/null
# Stored values of its own, so that a zoom or a default bank chosen by the user cannot change the pictures.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME=$config /usr/bin/python3 tools/manual/make_manual.py --bin build/linux/bin --out "$out"
