#!/usr/bin/env bash
# Every test of a 64-bit Windows build must start its program with Wine's 64-bit loader: the
# `wine` command may start the 32-bit one, which fails wherever the kernel refuses 32-bit code.
# usage: check-wine-loader.sh CTEST BUILD_DIR
set -euo pipefail
ctest=$1 build=$2
# ctest quotes each argument; no path here holds a quote or a space.
commands=$("$ctest" --test-dir "$build" -N -V | sed -n 's/^.*Test command: //p' | tr -d '"')
[ -n "$commands" ] || { echo "no test commands listed"; exit 1; }

is_elf64() { [ "$(head -c 5 "$1" | od -An -tx1 | tr -d ' \n')" = 7f454c4602 ]; }

failed=0
checked=0
while read -r -a words; do
  for word in "${words[@]}"; do
    word=${word#WINELOADER=}
    case ${word##*/} in
      wine)
        echo "runs the 'wine' command: ${words[*]}"
        failed=1 ;;
      wine64*)
        path=$(command -v "$word" || true)
        if [ -z "$path" ] || ! is_elf64 "$(readlink -f "$path")"; then
          echo "not a 64-bit loader ($word): ${words[*]}"
          failed=1
        fi
        checked=$((checked + 1)) ;;
    esac
  done
done <<<"$commands"
[ "$checked" -gt 0 ] || { echo "no test runs under Wine's 64-bit loader"; failed=1; }
[ "$failed" = 0 ] && echo "$checked test commands start Wine's 64-bit loader"
exit "$failed"
