#!/usr/bin/env bash
# Command two: installs what is missing, builds the host tests and (as a
# sub-build) the IA32 images, and runs every test, host and firmware, then
# the host tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the fuzzer for a minute; first it checks the sources' format.
# Builds are quiet (their output is shown only when they fail); the run ends
# with one summary of every ctest run and the wall time.
# Usage: tools/run-all-tests.sh [BUILD_DIR]   (default: build/all)
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build/all}"
JOBS="$(nproc)"
STARTED=$SECONDS
SUMMARY=()
FAILED=0

"$ROOT/tools/setup-machine.sh" || exit 1

# Prints the summary and the wall time, and ends the run.
finish() {
  echo
  echo "Summary:"
  for line in "${SUMMARY[@]}"; do
    echo "  $line"
  done
  echo "  wall time $((SECONDS - STARTED)) s"
  exit "$FAILED"
}

# Configures and builds one tree; its output goes to a log that is shown only
# when a step fails. Usage: build NAME DIR [cmake configure arguments...]
build() {
  local name=$1 dir=$2
  shift 2
  mkdir -p "$dir"
  local log="$dir/build.log"
  echo "building $name ($dir)"
  if ! { cmake -S "$ROOT" -B "$dir" "$@" && cmake --build "$dir" -j "$JOBS"; } >"$log" 2>&1; then
    cat "$log"
    echo "build of $name failed (log: $log)"
    SUMMARY+=("$(printf '%-9s build failed (%s)' "$name" "$log")")
    FAILED=1
    finish
  fi
}

# Runs one ctest run and adds its counts to the summary.
# Usage: run_tests NAME DIR [ctest arguments...]
run_tests() {
  local name=$1 dir=$2
  shift 2
  local log="$dir/ctest-$name.log"
  echo "testing $name ($dir)"
  ctest --test-dir "$dir" -j "$JOBS" --output-on-failure "$@" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local counts
  counts=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log" | tail -1)
  if [ -z "$counts" ]; then
    SUMMARY+=("$(printf '%-9s no tests ran (%s)' "$name" "$log")")
    FAILED=1
    return
  fi
  local failed=${counts% *} total=${counts#* }
  SUMMARY+=("$(printf '%-9s %4d passed, %d failed' "$name" $((total - failed)) "$failed")")
  if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ]; then
    FAILED=1
  fi
}

# The sources as .clang-format says; a difference fails the run and names the
# command that fixes it.
if "$ROOT/tools/check-format.sh"; then
  SUMMARY+=("$(printf '%-9s every source formatted' format)")
else
  SUMMARY+=("$(printf '%-9s sources not formatted (fix: tools/check-format.sh --fix)' format)")
  FAILED=1
fi

build "host and images" "$BUILD"
run_tests host "$BUILD" -E '^firmware\.'
run_tests firmware "$BUILD" -R '^firmware\.'

# The host tests once more under AddressSanitizer and UndefinedBehaviorSanitizer:
# a stray read or write of the driver fails the run even where the simulated
# firmware's own pool checks would not see it.
SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
build sanitized "$BUILD-sanitized" -DOSK_FIRMWARE_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$SANITIZE" -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE"
export ASAN_OPTIONS=detect_leaks=0
run_tests sanitized "$BUILD-sanitized"

# The fuzzer for a minute, one process per core (tools/fuzz.sh builds it
# into build/fuzz): random sequences of slot calls, pointer events, keys,
# arrivals, mode changes and failures on the simulated firmware, each step
# checked.
echo "fuzzing (build/fuzz)"
fuzz_log="$ROOT/build/fuzz-run.log"
mkdir -p "$ROOT/build"
"$ROOT/tools/fuzz.sh" 60 "$JOBS" 2>&1 | tee "$fuzz_log"
fuzz_status=${PIPESTATUS[0]}
fuzz_line=$(sed -n 's/^fuzz: \([0-9]* runs.*\)/\1/p' "$fuzz_log" | tail -1)
SUMMARY+=("$(printf '%-9s %s' fuzz "${fuzz_line:-did not run ($fuzz_log)}")")
if [ "$fuzz_status" -ne 0 ] || [ -z "$fuzz_line" ]; then
  FAILED=1
fi

finish
