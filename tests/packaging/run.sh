#!/usr/bin/env bash
# The package tests, run by scripts/test.sh once the linux, win64 and win32 builds are done: packages
# a dist/ staged from those builds with scripts/package.sh, then checks every package. The installers
# run under Wine only where 32-bit code runs; elsewhere a line starting with "!!" says so and the
# script exits 3 after the static checks pass.
set -euo pipefail
cd "$(dirname "$0")/../.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
version=$(sed -n 's/.*kVersionString = "\([^"]*\)".*/\1/p' build/linux/generated/QgVersion.h)

bash tests/packaging/stage-dist.sh "$scratch/dist"
bash scripts/package.sh --dist "$scratch/dist" --out "$scratch/packages"
bash tests/packaging/check-packages.sh "$scratch/packages" "$version"
bash tests/packaging/check-nsis.sh packaging/windows/QuorvelGraywick.nsi "$scratch/packages" "$version" "$scratch/dist"
if why=$(bash scripts/runs-32bit-code.sh); then
  bash tests/packaging/run-nsis-wine.sh "$scratch/dist" "$scratch/packages" "$version"
else
  echo "!! Windows installers NOT RUN under Wine: $why; only their static checks ran"
  exit 3
fi
