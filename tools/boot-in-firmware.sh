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
CASES="driver_image_relocated,protocol_found,keyboard_reserved_succeeds,keyboard_shown_false,keyboard_800x600_full,buttons_drawn_800x600"

"$ROOT/tools/setup-machine.sh"
cmake -S "$ROOT" -B "$BUILD/images" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/ia32-efi-toolchain.cmake" >/dev/null
cmake --build "$BUILD/images" -j "$JOBS"
python3 "$ROOT/tests/firmware/run_firmware.py" check-images --img-dir "$BUILD/images"

status=0
python3 "$ROOT/tests/firmware/run_firmware.py" boot --img-dir "$BUILD/images" --group boot \
  --cases "$CASES" --out "$BUILD/run" || status=$?

echo
echo "What the firmware run did ($BUILD/run/debugcon.log):"
grep -E '^(RIG (helper|driver|case|check-failed|info keyboard|shot|done|fatal)|HELPER)' "$BUILD/run/debugcon.log" || true
shots=$(ls "$BUILD/run/shots/"*.ppm 2>/dev/null || true)
if [ -n "$shots" ]; then
  echo "Screenshots:"
  echo "$shots"
fi
# One line per finding, from the runner's verdict on each case.
verdict() {
  if python3 "$ROOT/tests/firmware/run_firmware.py" case --out "$BUILD/run" --case "$1" >/dev/null; then
    echo "  yes: $2"
  else
    echo "  NO:  $2 (python3 tests/firmware/run_firmware.py case --out $BUILD/run --case $1)"
    status=1
  fi
}
echo
echo "Summary:"
verdict driver_image_relocated "the driver image loaded in the firmware, relocated, and started"
verdict protocol_found "ON_SCREEN_KEYBOARD_PROTOCOL found on its own handle"
verdict keyboard_reserved_succeeds "KeyboardReserved returned EFI_SUCCESS"
verdict keyboard_shown_false "KeyboardShown read FALSE before any show"
verdict keyboard_800x600_full "the keyboard shown at 800x600 as drawn, then hidden with the screen restored"
verdict buttons_drawn_800x600 "the Esc and keyboard buttons drawn at the top right of the text area at 800x600"
exit "$status"
