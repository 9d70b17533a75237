#!/usr/bin/env bash
# The fuzzer: builds tests/fuzz (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, 32-bit, clang) into build/fuzz and runs it,
# starting from the committed seeds in tests/fuzz/corpus. A run of 10
# minutes or more also starts from, and adds to, the inputs that earlier
# long runs kept (build/fuzz/corpus); a shorter one keeps its inputs in its
# own run folder, so that its start stays short.
#
# Every input is a sequence of steps on the driver in the simulated
# firmware; each step is checked for sanitizer reports, pixels changed
# outside the keyboard and button rectangles, the screen put back by a hide,
# the TPL, the driver's pool and state. A finding is saved in
# build/fuzz/findings and fails the run.
#
# Usage: tools/fuzz.sh SECONDS [JOBS]   fuzz for SECONDS (JOBS processes at once, default 1)
#        tools/fuzz.sh replay FILE...   run inputs once, printing every step
#        tools/fuzz.sh coverage         the driver's line coverage by the seeds and the kept inputs
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/fuzz"
FUZZER="$BUILD/osk_fuzzer"
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"

usage() {
  echo "usage: tools/fuzz.sh SECONDS [JOBS] | tools/fuzz.sh replay FILE..." >&2
  exit 2
}
[ $# -ge 1 ] || usage

"$ROOT/tools/setup-machine.sh" >/dev/null || exit 1

# Quiet build; the log is shown only when it fails.
mkdir -p "$BUILD"
if ! { cmake -S "$ROOT/tests/fuzz" -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ &&
  cmake --build "$BUILD" -j "$(nproc)"; } >"$BUILD/build.log" 2>&1; then
  cat "$BUILD/build.log"
  echo "fuzz: build failed (log: $BUILD/build.log)"
  exit 1
fi

if [ "$1" = replay ]; then
  shift
  [ $# -ge 1 ] || usage
  FUZZ_TRACE=1 exec "$FUZZER" "$@"
fi

if [ "$1" = coverage ]; then
  COVERAGE="$ROOT/build/fuzz-coverage"
  mkdir -p "$COVERAGE" "$BUILD/corpus"
  if ! { cmake -S "$ROOT/tests/fuzz" -B "$COVERAGE" -DCMAKE_CXX_COMPILER=clang++ -DFUZZ_COVERAGE=ON &&
    cmake --build "$COVERAGE" -j "$(nproc)"; } >"$COVERAGE/build.log" 2>&1; then
    cat "$COVERAGE/build.log"
    exit 1
  fi
  rm -f "$COVERAGE"/*.profraw
  LLVM_PROFILE_FILE="$COVERAGE/%p.profraw" "$COVERAGE/osk_fuzzer" -runs=0 -detect_leaks=0 \
    "$ROOT/tests/fuzz/corpus" "$BUILD/corpus" >"$COVERAGE/replay.log" 2>&1 || { tail -20 "$COVERAGE/replay.log"; exit 1; }
  llvm-profdata merge -o "$COVERAGE/fuzz.profdata" "$COVERAGE"/*.profraw
  # The pictures are built at compile time: no line of them runs.
  llvm-cov report "$COVERAGE/osk_fuzzer" -instr-profile="$COVERAGE/fuzz.profdata" -ignore-filename-regex='render/pictures|Uefi.h' \
    "$ROOT/core" "$ROOT/render" "$ROOT/conin" "$ROOT/pointer" "$ROOT/platform/uefi"
  exit
fi

SECONDS_TO_RUN=$1
JOBS=${2:-1}
case "$SECONDS_TO_RUN$JOBS" in
  *[!0-9]*) usage ;;
esac

FINDINGS="$BUILD/findings"
RUN="$BUILD/run-$(date +%Y%m%d-%H%M%S)"
if [ "$SECONDS_TO_RUN" -ge 600 ]; then
  CORPUS="$BUILD/corpus"
else
  CORPUS="$RUN/corpus"
fi
mkdir -p "$CORPUS" "$FINDINGS" "$RUN"
before=$(ls "$FINDINGS" | wc -l)

# New inputs go into the first corpus folder; the seeds stay as committed.
OPTIONS=(-max_total_time="$SECONDS_TO_RUN" -timeout=30 -rss_limit_mb=4096 -max_len=4096 -len_control=10
  -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$FINDINGS/" "$CORPUS" "$ROOT/tests/fuzz/corpus")
echo "fuzzing for $SECONDS_TO_RUN s with $JOBS job(s) (logs: $RUN)"
if [ "$JOBS" -gt 1 ]; then
  (cd "$RUN" && "$FUZZER" -jobs="$JOBS" -workers="$JOBS" "${OPTIONS[@]}" >"$RUN/driver.log" 2>&1)
else
  "$FUZZER" "${OPTIONS[@]}" >"$RUN/fuzz-0.log" 2>&1
fi
status=$?

# Figures summed over the jobs' logs.
runs=0
steps=0
hides=0
cov=0
ft=0
for log in "$RUN"/fuzz-*.log; do
  [ -f "$log" ] || continue
  r=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -1)
  s=$(sed -n 's/^fuzz: \([0-9]*\) steps.*/\1/p' "$log" | tail -1)
  h=$(sed -n 's/^fuzz: .* checked \([0-9]*\) hides.*/\1/p' "$log" | tail -1)
  c=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  f=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  runs=$((runs + ${r:-0}))
  steps=$((steps + ${s:-0}))
  hides=$((hides + ${h:-0}))
  [ "${c:-0}" -gt "$cov" ] && cov=$c
  [ "${f:-0}" -gt "$ft" ] && ft=$f
done
findings=$(($(ls "$FINDINGS" | wc -l) - before))
corpus=$(ls "$CORPUS" | wc -l)

if [ "$findings" -gt 0 ]; then
  grep -h -m1 -E '^fuzz: [^0-9]|ERROR: |runtime error' "$RUN"/fuzz-*.log | head -5
  echo "findings in $FINDINGS; replay one with: tools/fuzz.sh replay FILE"
fi
echo "fuzz: $runs runs, $steps steps, $hides hides checked whole, coverage $cov edges ($ft features), corpus $corpus, $findings findings"
[ "$findings" -eq 0 ] && { [ "$status" -eq 0 ] || [ "$JOBS" -gt 1 ]; }
