#!/bin/bash
# Runs the VST3 SDK's validator with its extensive tests on the bundle; says loudly when it cannot.
bundle="$1"
validator="${QG_VST3_VALIDATOR:-}"
if [[ -z "$validator" || ! -x "$validator" ]]; then
  echo "!! VST3 validator NOT RUN: set QG_VST3_VALIDATOR to the validator program (scripts/test.sh does where ../shared/tools/vst3/validator exists)"
  exit 77
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The validator's real-time tests spin threads: on a loaded machine they can take minutes.
timeout 840 "$validator" -e "$bundle" >"$log" 2>&1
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
