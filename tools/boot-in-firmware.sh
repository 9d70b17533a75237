#!/usr/bin/env bash
# Command one: installs what is missing, builds the IA32 images and boots
# them in QEMU's emulated IA32 firmware (Debian's OVMF) with the project's
# test rig. A first boot runs the rig's application, which loads the
# resident helper (the platform's pointer device) and the driver and checks
# them; a second boot goes into the UEFI Shell, whose startup.nsh loads the
# helper and the driver and shows the keyboard; taps played by the helper's
# pointer device then type "echo TOKEN" and Enter into the Shell, which
# prints the token; a screenshot of the keyboard over the Shell screen is
# kept as PNG, and the taps type "reset -s", which powers off. Prints what
# happened, a yes/NO line per finding, and the picture's path last.
# Usage: tools/boot-in-firmware.sh [BUILD_DIR]   (default: build/boot)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build/boot}"
JOBS="$(nproc)"
CASES="driver_image_relocated,protocol_found,keyboard_reserved_succeeds,keyboard_shown_false,keyboard_800x600_full"
CASES="$CASES,taps_type_keys"
RUNNER="$ROOT/tests/firmware/run_firmware.py"
PICTURE="$BUILD/shell/taps-into-shell.png"

"$ROOT/tools/setup-machine.sh"
cmake -S "$ROOT" -B "$BUILD/images" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/ia32-efi-toolchain.cmake" >/dev/null
cmake --build "$BUILD/images" -j "$JOBS"
python3 "$RUNNER" check-images --img-dir "$BUILD/images"

status=0
python3 "$RUNNER" boot --img-dir "$BUILD/images" --group boot --cases "$CASES" --out "$BUILD/run" || status=$?
echo
echo "What the first boot did ($BUILD/run/debugcon.log):"
grep -E '^(RIG (helper|driver|case|check-failed|info (keyboard|pressed)|shot|done|fatal)|HELPER)' \
  "$BUILD/run/debugcon.log" || true

echo
python3 "$RUNNER" shell --img-dir "$BUILD/images" --case taps_type_into_shell --out "$BUILD/shell" || status=$?
echo "What the Shell boot did ($BUILD/shell/debugcon.log, $BUILD/shell/serial.log):"
grep -E '^(RIG (case|check-failed|info shell)|HELPER tagged)' "$BUILD/shell/debugcon.log" || true
python3 "$RUNNER" case --out "$BUILD/shell" --case taps_type_into_shell | grep '^runner:' || true
echo "The Shell's screen as the serial port saw it:"
sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r$//' "$BUILD/shell/serial.log" | grep -E 'FS0:\\>|^tap' | tail -4 || true
shot="$BUILD/shell/shots/taps_type_into_shell.shell.ppm"
if [ -f "$shot" ]; then
  pnmtopng -compression 9 "$shot" > "$PICTURE"
fi

# One line per finding, from the runner's verdict on each case.
verdict() {
  if python3 "$RUNNER" case --out "$2" --case "$1" >/dev/null; then
    echo "  yes: $3"
  else
    echo "  NO:  $3 (python3 tests/firmware/run_firmware.py case --out $2 --case $1)"
    status=1
  fi
}
echo
echo "Summary:"
verdict driver_image_relocated "$BUILD/run" "the driver image loaded in the firmware, relocated, and started"
verdict protocol_found "$BUILD/run" "ON_SCREEN_KEYBOARD_PROTOCOL found on its own handle"
verdict keyboard_reserved_succeeds "$BUILD/run" "KeyboardReserved returned EFI_SUCCESS"
verdict keyboard_shown_false "$BUILD/run" "KeyboardShown read FALSE before any show"
verdict keyboard_800x600_full "$BUILD/run" "the keyboard shown at 800x600 as drawn, then hidden with the screen restored"
verdict taps_type_keys "$BUILD/run" \
  "taps type keys: the pressed key highlighted, letters, digits, symbols, Enter and Backspace read back"
verdict taps_type_into_shell "$BUILD/shell" \
  "taps typed \"echo TOKEN\" into the UEFI Shell, which printed the token, then \"reset -s\""
if [ -f "$PICTURE" ]; then
  echo "The keyboard over the Shell screen:"
  echo "$PICTURE"
else
  echo "  NO:  no screenshot of the Shell screen"
  status=1
fi
exit "$status"
