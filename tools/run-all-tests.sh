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
