#!/usr/bin/env bash
# The package tests, run by scripts/test.sh once the linux, win64 and win32 builds are done: packages
# a dist/ staged from those builds with scripts/package.sh, then checks every package. The 64-bit
# installer runs under Wine everywhere, the 32-bit one only where 32-bit code runs; elsewhere a line
# starting with "!!" says so and the script exits 3 once everything else has passed.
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
  bash tests/packaging/run-nsis-wine.sh "$scratch/dist" "$scratch/packages" "$version" --win32
else
  bash tests/packaging/run-nsis-wine.sh "$scratch/dist" "$scratch/packages" "$version"
  echo "!! 32-bit Windows installer NOT RUN under Wine: $why; only its static checks ran"
  exit 3
fi
