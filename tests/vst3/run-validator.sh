#!/bin/bash
# Runs the VST3 SDK's validator with its extensive tests on the bundle; says loudly when it cannot.
# A second argument, the sanitizer run-time of a sanitizer build, is preloaded into the validator
# alone, as a host is run on such a build; there the standard suite runs (the extensive one's
# real-time races take many minutes under the sanitizers, and the plain build runs it).
bundle="$1"
preload="${2:-}"
suite=-e
[[ -n "$preload" ]] && suite=
validator="${QG_VST3_VALIDATOR:-}"
if [[ -z "$validator" || ! -x "$validator" ]]; then
  echo "!! VST3 validator NOT RUN: set QG_VST3_VALIDATOR to the validator program (scripts/test.sh does where ../shared/tools/vst3/validator exists)"
  exit 77
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The validator's real-time tests spin threads: on a loaded machine they can take minutes.
# Leak checking is left to our own tests there: the validator leaks buffers of its own (new[] in
# its own code), which would fail every run.
timeout 840 env ${preload:+LD_PRELOAD="$preload" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"} \
  "$validator" $suite "$bundle" >"$log" 2>&1
status=$?
grep -E "^Result:|failed|Failed|ERROR" "$log" | sort | uniq -c
if [[ $status -ne 0 ]]; then
  tail -40 "$log"
  echo "validator exited with $status"
  exit 1
fi
if ! grep -q "tests passed, 0 tests failed" "$log" || grep -qE "Result: [0-9]+ tests passed, [1-9][0-9]* tests failed" "$log"; then
  tail -40 "$log"
  exit 1
fi
grep -E "^Result:" "$log" | tail -1
