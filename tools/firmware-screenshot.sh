#!/usr/bin/env bash
# Makes docs/pictures/firmware-keyboard.png: the full keyboard layout as the
# real IA32 firmware (OVMF under QEMU) draws it on an 800x600 screen, taken
# with QEMU's screendump and turned into PNG with netpbm's pnmtopng.
# Usage: tools/firmware-screenshot.sh [BUILD_DIR] [OUTPUT_PNG]
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build/screenshot}"
OUTPUT="${2:-$ROOT/docs/pictures/firmware-keyboard.png}"

"$ROOT/tools/setup-machine.sh"
cmake -S "$ROOT" -B "$BUILD/images" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/ia32-efi-toolchain.cmake" >/dev/null
cmake --build "$BUILD/images" -j "$(nproc)" >/dev/null
python3 "$ROOT/tests/firmware/run_firmware.py" boot --img-dir "$BUILD/images" --group picture \
  --cases keyboard_picture --out "$BUILD/run"
python3 "$ROOT/tests/firmware/run_firmware.py" case --out "$BUILD/run" --case keyboard_picture >/dev/null
mkdir -p "$(dirname "$OUTPUT")"
pnmtopng -compression 9 "$BUILD/run/shots/keyboard_picture.keyboard.ppm" > "$OUTPUT"
echo "wrote $OUTPUT"
