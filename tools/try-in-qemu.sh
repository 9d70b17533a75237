#!/usr/bin/env bash
# Try the keyboard by hand: boots Debian's IA32 OVMF under QEMU into the UEFI
# Shell with the driver and the QEMU platform pointer (QemuTabletPointer.efi,
# which reads QEMU's emulated USB tablet) loaded and the keyboard shown.
# Clicking its keys in the QEMU window types into the Shell. With a desktop
# ($DISPLAY or $WAYLAND_DISPLAY) QEMU opens a window (GTK, else SDL);
# without one, or with --vnc, it serves the screen over VNC on localhost and
# prints the address. Ctrl+C ends it, as does typing "reset -s" in the Shell.
#
# Usage: tools/try-in-qemu.sh [--vnc] [--qmp SOCKET] [--images DIR] [--run DIR]
#   --vnc         serve the screen over VNC even when a desktop is there
#   --qmp SOCKET  QMP on this unix socket (for scripts; default: a temporary one)
#   --images DIR  boot the images built there (default: build them in build/try/images)
#   --run DIR     the disk, the firmware's variables and the logs (default: build/try/run)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VNC=0
QMP=""
IMAGES=""
RUN="$ROOT/build/try/run"
while [ $# -gt 0 ]; do
  case "$1" in
    --vnc) VNC=1 ;;
    --qmp) QMP="$2"; shift ;;
    --images) IMAGES="$2"; shift ;;
    --run) RUN="$2"; shift ;;
    -h|--help) sed -n '2,/^set -e/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "try-in-qemu: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

# The window needs QEMU's GTK or SDL module (Debian's qemu-system-gui).
DISPLAY_KIND=vnc
if [ "$VNC" -eq 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$ROOT/tools/setup-machine.sh" qemu-system-gui >/dev/null
  backends="$(qemu-system-i386 -display help 2>/dev/null || true)"
  if grep -qx gtk <<<"$backends"; then
    DISPLAY_KIND=gtk
  elif grep -qx sdl <<<"$backends"; then
    DISPLAY_KIND=sdl
  fi
else
  "$ROOT/tools/setup-machine.sh" >/dev/null
fi

if [ -z "$IMAGES" ]; then
  IMAGES="$ROOT/build/try/images"
  mkdir -p "$IMAGES"
  echo "try-in-qemu: building the images in $IMAGES"
  if ! { cmake -S "$ROOT" -B "$IMAGES" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/ia32-efi-toolchain.cmake" &&
         cmake --build "$IMAGES" -j "$(nproc)"; } >"$IMAGES/build.log" 2>&1; then
    cat "$IMAGES/build.log"
    echo "try-in-qemu: the build failed (log: $IMAGES/build.log)" >&2
    exit 1
  fi
fi
for image in QemuTabletPointer OnScreenKeyboard; do
  if [ ! -f "$IMAGES/$image.efi" ]; then
    echo "try-in-qemu: no $IMAGES/$image.efi" >&2
    exit 1
  fi
done

OVMF_CODE="" OVMF_VARS=""
for dir in /usr/share/OVMF /usr/share/ovmf; do
  [ -f "$dir/OVMF32_CODE_4M.secboot.fd" ] && OVMF_CODE="$dir/OVMF32_CODE_4M.secboot.fd"
  [ -f "$dir/OVMF32_VARS_4M.fd" ] && OVMF_VARS="$dir/OVMF32_VARS_4M.fd"
done
if [ -z "$OVMF_CODE" ] || [ -z "$OVMF_VARS" ]; then
  echo "try-in-qemu: Debian's IA32 OVMF is missing (package ovmf-ia32)" >&2
  exit 1
fi

# The disk: the platform pointer first, then the driver, then whatever shows
# the keyboard: OskCtl.efi where it was built, else the rig's application in
# its Shell mode.
mkdir -p "$RUN"
DISK="$RUN/esp.img"
rm -f "$DISK" "$RUN/serial.log" "$RUN/debugcon.log"
mkfs.fat -C "$DISK" 16384 >/dev/null
mcopy -i "$DISK" "$IMAGES/QemuTabletPointer.efi" "$IMAGES/OnScreenKeyboard.efi" ::/
if [ -f "$IMAGES/OskCtl.efi" ]; then
  mcopy -i "$DISK" "$IMAGES/OskCtl.efi" ::/
  SHOW='fs0:\OskCtl.efi show'
else
  mcopy -i "$DISK" "$IMAGES/FirmwareTestApp.efi" ::/
  SHOW='fs0:\FirmwareTestApp.efi --shell-case tablet_types_into_shell'
fi
printf '%s\r\n' '@echo -off' 'fs0:' 'load fs0:\QemuTabletPointer.efi' 'load fs0:\OnScreenKeyboard.efi' 'cls' \
  "$SHOW" 'echo "Click the keys of the on-screen keyboard to type here; reset -s powers off."' \
  >"$RUN/startup.nsh"
mcopy -i "$DISK" "$RUN/startup.nsh" ::/
cp "$OVMF_VARS" "$RUN/vars.fd"

SOCKETS=""
if [ -z "$QMP" ]; then
  SOCKETS="$(mktemp -d /tmp/osk-try-XXXXXX)"
  QMP="$SOCKETS/qmp.sock"
fi
case "$DISPLAY_KIND" in
  vnc) SCREEN=(-display none -vnc 127.0.0.1:0,to=99) ;;
  *) SCREEN=(-display "$DISPLAY_KIND") ;;
esac

QEMU_PID=""
# Ends QEMU (Ctrl+C, or the script ending any other way) and removes the
# temporary socket folder.
cleanup() {
  if [ -n "$QEMU_PID" ] && kill -0 "$QEMU_PID" 2>/dev/null; then
    kill "$QEMU_PID" 2>/dev/null || true
    wait "$QEMU_PID" 2>/dev/null || true
  fi
  rm -f "$RUN/qemu.pid"
  if [ -n "$SOCKETS" ]; then
    rm -rf "$SOCKETS"
  fi
}
trap cleanup EXIT
trap 'echo; echo "try-in-qemu: ended by Ctrl+C"; exit 0' INT TERM

qemu-system-i386 -machine q35,smm=on,accel=tcg -m 256 -nodefaults \
  -global driver=cfi.pflash01,property=secure,value=on \
  -drive if=pflash,format=raw,unit=0,readonly=on,file="$OVMF_CODE" \
  -drive if=pflash,format=raw,unit=1,file="$RUN/vars.fd" \
  -drive format=raw,file="$DISK" -net none -vga std \
  -device qemu-xhci -device usb-tablet \
  -serial file:"$RUN/serial.log" \
  -chardev file,id=dbg,path="$RUN/debugcon.log" -device isa-debugcon,iobase=0xe9,chardev=dbg \
  -name "On-screen keyboard in the UEFI Shell" -qmp unix:"$QMP",server=on,wait=off "${SCREEN[@]}" </dev/null &
QEMU_PID=$!
echo "$QEMU_PID" >"$RUN/qemu.pid"

if [ "$DISPLAY_KIND" = vnc ]; then
  # QEMU takes the first free VNC display from :0 on; QMP says which.
  ADDRESS="$(python3 - "$QMP" <<'EOF'
import json, socket, sys, time
for _ in range(200):
    try:
        sock = socket.socket(socket.AF_UNIX)
        sock.connect(sys.argv[1])
        break
    except OSError:
        time.sleep(0.05)
else:
    sys.exit(1)
file = sock.makefile("rw")
file.readline()
for command in ("qmp_capabilities", "query-vnc"):
    file.write(json.dumps({"execute": command}) + "\n")
    file.flush()
    while True:
        reply = json.loads(file.readline())
        if "event" not in reply:
            break
vnc = reply["return"]
print("%s:%s (VNC display :%d)" % (vnc["host"], vnc["service"], int(vnc["service"]) - 5900))
EOF
)" || ADDRESS="(QEMU did not say; see its output above)"
  echo "try-in-qemu: the screen is on the VNC server at $ADDRESS; open it with a VNC viewer"
else
  echo "try-in-qemu: QEMU opened its window ($DISPLAY_KIND)"
fi
echo "try-in-qemu: the firmware boots under emulation; after about 15 s the UEFI Shell shows the"
echo "  keyboard at the bottom of the screen. Click its keys to type, ENTER to run the line"
echo "  (\"123\" switches to digits and symbols). Ctrl+C here ends it. Logs: $RUN"

status=0
wait "$QEMU_PID" || status=$?
QEMU_PID=""
echo "try-in-qemu: QEMU ended (exit code $status)"
exit "$status"
