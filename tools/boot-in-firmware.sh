#!/usr/bin/env bash
# Command one: installs what is missing, builds the IA32 images and boots
# them in QEMU's emulated IA32 firmware (Debian's OVMF) with the project's
# test rig: the boot application loads the resident helper and the driver,
# finds the driver's protocol and shows the keyboard. Prints what happened.
# Usage: tools/boot-in-firmware.sh [BUILD_DIR]   (default: build/boot)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build/boot}"
JOBS="$(nproc)"
CASES="driver_image_relocated,protocol_found,keyboard_reserved_succeeds,keyboard_shown_false,keyboard_800x600_full"

"$ROOT/tools/setup-machine.sh"
cmake -S "$ROOT" -B "$BUILD/images" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/ia32-efi-toolchain.cmake" >/dev/null
cmake --build "$BUILD/images" -j "$JOBS"
python3 "$ROOT/tests/firmware/run_firmware.py" check-images --img-dir "$BUILD/images"

status=0
python3 "$ROOT/tests/firmware/run_firmware.py" boot --img-dir "$BUILD/images" --group boot \
  --cases "$CASES" --out "$BUILD/run" || status=$?

echo
echo "What the firmware run did ($BUILD/run/debugcon.log):"
grep -E '^(RIG (helper|driver|case|check-failed|shot|done|fatal)|HELPER)' "$BUILD/run/debugcon.log" || true
shots=$(ls "$BUILD/run/shots/"*.ppm 2>/dev/null || true)
if [ -n "$shots" ]; then
  echo "Screenshots:"
  echo "$shots"
fi
if [ "$status" -eq 0 ] && ! grep -q '^RIG check-failed\|^RIG case .* fail$' "$BUILD/run/debugcon.log"; then
  echo "All firmware checks passed."
else
  echo "Some firmware checks failed (see above)." >&2
  exit 1
fi
