#!/usr/bin/env bash
# Command two: installs what is missing, builds the host tests and (as a
# sub-build) the IA32 images, and runs every test, host and firmware.
# Usage: tools/run-all-tests.sh [BUILD_DIR]   (default: build/all)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build/all}"
JOBS="$(nproc)"

"$ROOT/tools/setup-machine.sh"
cmake -S "$ROOT" -B "$BUILD"
cmake --build "$BUILD" -j "$JOBS"
ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure

# The host tests once more under AddressSanitizer and UndefinedBehaviorSanitizer:
# a stray read or write of the driver fails the run even where the simulated
# firmware's own pool checks would not see it.
SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$ROOT" -B "$BUILD-sanitized" -DOSK_FIRMWARE_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$SANITIZE" -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE"
cmake --build "$BUILD-sanitized" -j "$JOBS"
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$BUILD-sanitized" -j "$JOBS" --output-on-failure
