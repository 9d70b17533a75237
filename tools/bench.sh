#!/usr/bin/env bash
# The driver's speed, in instructions: builds the driver's sources as 32-bit
# host objects with the image's compiler and code-generation flags (only the
# target triple differs), links them with the simulated firmware and the
# scenarios of tools/bench/BenchMain.cpp, runs the scenarios under callgrind
# and counts the instructions executed in the driver's own functions. The
# counts do not depend on the machine or its load.
#
# Prints one line per scenario, "name driver-instructions floor-instructions
# boot-services-calls" ("-" where a scenario has no floor), and lines
# starting with "#" for headers and notes (the targets and whether they are
# met).
#
# Usage: tools/bench.sh [--check] [--host-build DIR] [--out DIR]
#   --check       each scenario once, only the lines' format is checked
#   --host-build  a configured and built host tree whose simulated firmware
#                 and test support to link (default: one of its own in OUT)
#   --out         where to build and keep the dumps (default: build/bench)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CHECK=0
HOST_BUILD=""
OUT="$ROOT/build/bench"
while [ $# -gt 0 ]; do
  case "$1" in
    --check) CHECK=1 ;;
    --host-build) HOST_BUILD="$2"; shift ;;
    --out) OUT="$2"; shift ;;
    *) echo "usage: $0 [--check] [--host-build DIR] [--out DIR]" >&2; exit 2 ;;
  esac
  shift
done
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
JOBS="$(nproc)"

if [ "$CHECK" -eq 0 ]; then
  "$ROOT/tools/setup-machine.sh" >/dev/null
fi

# Runs a step quietly; its output is shown only when it fails.
quiet() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "bench: failed: $* (log: $log)" >&2
    exit 1
  fi
}

# The simulated firmware, the test support and GoogleTest, built as the host
# tests build them.
if [ -z "$HOST_BUILD" ]; then
  HOST_BUILD="$OUT/host"
  quiet "$OUT/host-configure.log" cmake -S "$ROOT" -B "$HOST_BUILD" -DOSK_FIRMWARE_TESTS=OFF
  quiet "$OUT/host-build.log" cmake --build "$HOST_BUILD" -j "$JOBS" --target osk_sim osk_test_support gtest
fi
HOST_BUILD="$(cd "$HOST_BUILD" && pwd)"
GTEST_SOURCE="$(sed -n 's/^GOOGLETEST_SOURCE_DIR:PATH=//p' "$HOST_BUILD/CMakeCache.txt")"
HOST_CXX="$(sed -n 's/^CMAKE_CXX_COMPILER:FILEPATH=//p' "$HOST_BUILD/CMakeCache.txt")"
HOST_LIBS=("$HOST_BUILD/libosk_test_support.a" "$HOST_BUILD/libosk_sim.a" "$HOST_BUILD/lib/libgtest.a")
for library in "${HOST_LIBS[@]}"; do
  [ -f "$library" ] || { echo "bench: $library is missing; build $HOST_BUILD first" >&2; exit 1; }
done

# The image's flags (cmake/ia32-efi-toolchain.cmake) for an i686 Linux
# target, with debug information so that callgrind names each function's
# file, and without position-independent code, as in the image.
CLANGXX="$(command -v clang++ || command -v clang++-14)"
DRIVER_FLAGS=(--target=i686-linux-gnu -std=c++17 -O2 -ffreestanding -fno-exceptions -fno-rtti -fshort-wchar
  -mno-red-zone -mno-sse -mno-mmx -fno-stack-protector -mno-stack-arg-probe -nostdlibinc -fno-ms-compatibility
  -fno-delayed-template-parsing -fno-pic -gdwarf-4 -Wno-unused-command-line-argument
  -I"$ROOT" -I"$ROOT/include" -I"$ROOT/platform/uefi")
# The driver's sources as CMakeLists.txt globs them, and the image's memory
# routines, which every copy the compiler emits calls in the image.
DRIVER_SOURCES=("$ROOT"/core/*.cpp "$ROOT"/render/*.cpp "$ROOT"/render/layouts/*.cpp "$ROOT"/render/pictures/*.cpp
  "$ROOT"/conin/*.cpp "$ROOT"/pointer/*.cpp "$ROOT"/platform/uefi/*.cpp "$ROOT"/platform/image/CompilerRuntime.cpp
  "$ROOT"/tools/bench/BenchFloor.cpp)
# In the bench the image's memory routines serve the driver alone; the
# firmware and the C library keep their own.
MEMORY_ROUTINES=(memcpy memmove memset memcmp)

OBJECTS="$OUT/objects"
rm -rf "$OBJECTS"
mkdir -p "$OBJECTS"
export CLANGXX OBJECTS ROOT
export DRIVER_FLAGS_TEXT="${DRIVER_FLAGS[*]}"
export REDEFINE_TEXT="$(for routine in "${MEMORY_ROUTINES[@]}"; do printf -- '--redefine-sym %s=BenchImage_%s ' "$routine" "$routine"; done)"
# One source to one object; its name is its path with / as _.
compile_one() {
  local source=$1
  local object="$OBJECTS/$(echo "${source#$ROOT/}" | tr / _).o"
  # shellcheck disable=SC2086
  $CLANGXX $DRIVER_FLAGS_TEXT -c "$source" -o "$object" && objcopy $REDEFINE_TEXT "$object"
}
export -f compile_one
quiet "$OUT/driver-build.log" bash -c 'printf "%s\n" "$@" | xargs -P '"$JOBS"' -I{} bash -c "compile_one {}"' _ \
  "${DRIVER_SOURCES[@]}"

quiet "$OUT/harness-build.log" "$HOST_CXX" -m32 -O2 -std=c++17 -c "$ROOT/tools/bench/BenchMain.cpp" \
  -o "$OUT/BenchMain.o" -I"$ROOT" -I"$ROOT/include" -I"$ROOT/platform/uefi" -I"$ROOT/tests/sim" \
  -I"$ROOT/tests/host/support" -I"$GTEST_SOURCE/googletest/include"
quiet "$OUT/link.log" "$HOST_CXX" -m32 -no-pie -o "$OUT/osk_bench" "$OUT/BenchMain.o" "$OBJECTS"/*.o \
  "${HOST_LIBS[@]}" -lpthread

RUNS=2
if [ "$CHECK" -eq 1 ]; then
  RUNS=1
fi
DUMPS="$OUT/dumps"
rm -rf "$DUMPS"
mkdir -p "$DUMPS"
if ! valgrind --tool=callgrind --collect-atstart=no --dump-instr=no --log-file="$OUT/callgrind.log" \
  --callgrind-out-file="$DUMPS/callgrind.out" "$OUT/osk_bench" --runs "$RUNS" >"$OUT/harness.txt" \
  2>"$OUT/harness.log"; then
  cat "$OUT/callgrind.log" "$OUT/harness.log" >&2
  echo "bench: the scenarios failed (logs: $OUT/callgrind.log, $OUT/harness.log)" >&2
  exit 1
fi

echo "# driver: $("$CLANGXX" --version | head -1), ${DRIVER_FLAGS[*]:0:15}"
echo "# simulated firmware: 800x600 graphics console, 80x25 text, glyph source, pointer device"
echo "# counted: instructions (callgrind Ir) of the driver's functions; each scenario measured $RUNS time(s)"
REPORT=(python3 "$ROOT/tools/bench/BenchReport.py" "$ROOT" "$OUT/harness.txt" "$DUMPS"/callgrind.out*)
if [ "$CHECK" -eq 1 ]; then
  REPORT+=(--check)
fi
"${REPORT[@]}"
