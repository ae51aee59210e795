#!/usr/bin/env bash
# Exits 0 when this machine executes 32-bit x86 programs (which 32-bit Wine needs); otherwise prints
# why not on one line and exits 1. Checked with a tiny 32-bit program that only exits.
set -uo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' >"$scratch/exit.s"
if ! as --32 -o "$scratch/exit.o" "$scratch/exit.s" 2>/dev/null ||
   ! ld -m elf_i386 -o "$scratch/exit" "$scratch/exit.o" 2>/dev/null; then
  echo "cannot assemble a 32-bit test program (binutils missing?)"
  exit 1
fi
if output=$("$scratch/exit" 2>&1); then
  exit 0
fi
if [ -n "$output" ] && grep -qi "exec format error" <<<"$output"; then
  echo "the kernel refuses 32-bit programs (IA-32 emulation is off:" \
       "a tiny 32-bit program fails with 'Exec format error')"
else
  echo "a tiny 32-bit program does not run: ${output:-no output}"
fi
exit 1
