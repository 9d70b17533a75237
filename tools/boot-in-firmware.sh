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
RUNNER="$ROOT/tests/firmware/run_firmware.py"
SHELL_CASE=taps_type_into_shell
PICTURE="$BUILD/shell/taps-into-shell.png"
# The cases with a finding in the one list of cases, as "name|boot|finding"
# lines; the boot "shell" is the Shell boot, every other runs in the first.
FINDINGS="$(sed -n 's/^FIRMWARE_CASE(\([a-z0-9_]*\), [A-Za-z0-9_]*, \([a-z0-9_]*\), "\(..*\)")$/\1|\2|\3/p' \
  "$ROOT/tests/firmware/app/CaseList.h")"
if [ -z "$FINDINGS" ]; then
  echo "no case with a finding in tests/firmware/app/CaseList.h" >&2
  exit 1
fi
CASES="$(grep -v '^[^|]*|shell|' <<<"$FINDINGS" | cut -d'|' -f1 | paste -sd,)"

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
python3 "$RUNNER" shell --img-dir "$BUILD/images" --case "$SHELL_CASE" --out "$BUILD/shell" || status=$?
echo "What the Shell boot did ($BUILD/shell/debugcon.log, $BUILD/shell/serial.log):"
grep -E '^(RIG (case|check-failed|info shell)|HELPER tagged)' "$BUILD/shell/debugcon.log" || true
python3 "$RUNNER" case --out "$BUILD/shell" --case "$SHELL_CASE" | grep '^runner:' || true
echo "The Shell's screen as the serial port saw it:"
sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r$//' "$BUILD/shell/serial.log" | grep -E 'FS0:\\>|^tap' | tail -4 || true
shot="$BUILD/shell/shots/$SHELL_CASE.shell.ppm"
rm -f "$PICTURE"
if [ -f "$shot" ]; then
  pnmtopng -compression 9 "$shot" > "$PICTURE"
fi

# One line per finding, from the runner's verdict on each case.
verdict() {
  if python3 "$RUNNER" case --out "$2" --case "$1" </dev/null >/dev/null; then
    echo "  yes: $3"
  else
    echo "  NO:  $3 (python3 tests/firmware/run_firmware.py case --out $2 --case $1)"
    status=1
  fi
}
echo
echo "Summary:"
while IFS='|' read -r name boot finding; do
  if [ "$boot" = shell ]; then
    verdict "$name" "$BUILD/shell" "$finding"
  else
    verdict "$name" "$BUILD/run" "$finding"
  fi
done <<<"$FINDINGS"
if [ -f "$PICTURE" ]; then
  echo "The keyboard over the Shell screen:"
  echo "$PICTURE"
else
  echo "  NO:  no screenshot of the Shell screen"
  exit 1
fi
exit "$status"
