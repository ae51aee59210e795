#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: Linux natively and under the
# sanitizers, the host stress suite under ThreadSanitizer, both Windows builds under Wine (the
# 32-bit one under 32-bit Wine). A machine that runs no 32-bit code gets only the static checks of
# the 32-bit DLL, and a loud line saying so.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh || exit 1

# The VST3 SDK's validator, where the machine has it; without it the test says it did not run.
if [ -x ../shared/tools/vst3/validator ]; then
  export QG_VST3_VALIDATOR="$PWD/../shared/tools/vst3/validator"
fi
# pluginval likewise, on the Linux VST3 and LV2.
if [ -x ../shared/tools/pluginval/pluginval ]; then
  export QG_PLUGINVAL="$PWD/../shared/tools/pluginval/pluginval"
fi

passed=0
failed=0
failures=()
not_run=()

run_preset() {
  local preset=$1
  shift
  echo "== $preset: configure and build"
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset" -j"$(nproc)"; then
    failures+=("$preset: build")
    failed=$((failed + 1))
    return
  fi
  echo "== $preset: tests"
  local log
  log=$(mktemp)
  # Windows test programs share one Wine prefix and so one registry: run them one at a time.
  local jobs=$(nproc)
  case $preset in win*) jobs=1 ;; esac
  ctest --preset "$preset" -j"$jobs" "$@" 2>&1 | tee "$log"
  local summary
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  rm -f "$log"
  if [ -z "$summary" ]; then
    failures+=("$preset: no test summary")
    failed=$((failed + 1))
    return
  fi
  local total bad
  bad=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+)/\1/' <<<"$summary")
  total=$(sed -E 's/.* tests failed out of ([0-9]+)/\1/' <<<"$summary")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  [ "$bad" -eq 0 ] || failures+=("$preset: $bad failed")
}

for preset in linux linux-asan linux-tsan win64; do
  run_preset "$preset"
done
if why=$(bash scripts/runs-32bit-code.sh); then
  run_preset win32
else
  not_run+=("win32 test programs NOT RUN under 32-bit Wine: $why; only the static checks of the 32-bit DLL ran")
  echo "!! ${not_run[-1]}"
  run_preset win32 -L static
fi

# The installers, zip, .deb and tarball from the three builds above.
echo "== packages"
bash tests/packaging/run.sh
case $? in
  0) passed=$((passed + 1)) ;;
  3) passed=$((passed + 1)); not_run+=("32-bit Windows installer NOT RUN under Wine: only its static checks ran") ;;
  *) failures+=("packages"); failed=$((failed + 1)) ;;
esac

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  if bash scripts/fuzz.sh "${FUZZ_SECONDS:-30}"; then
    passed=$((passed + 1))
  else
    failures+=("fuzzing")
    failed=$((failed + 1))
  fi
fi

echo
for failure in "${failures[@]}"; do
  echo "FAILED: $failure"
done
for skipped in "${not_run[@]}"; do
  echo "!! $skipped"
done
echo "total: $passed passed, $failed failed${not_run:+, win32 test programs NOT RUN}"
[ "$failed" -eq 0 ]
