#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, only those
# that are missing; a ready machine makes no network call. Packages named on
# the command line are added (tools/try-in-qemu.sh asks for QEMU's window).
# Usage: tools/setup-machine.sh [PACKAGE...]
set -euo pipefail

PACKAGES=(
  clang lld llvm cmake make g++ g++-multilib googletest python3   # host tests and the IA32 images
  ovmf-ia32 qemu-system-x86 mtools dosfstools                       # the real-firmware rig
  netpbm                                                            # screenshots to PNG
  clang-format                                                      # tools/check-format.sh
  valgrind                                                          # tools/bench.sh (callgrind)
  libclang-rt-14-dev                                                # the fuzzer: libFuzzer and the sanitizers for i386
  "$@"
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^ii'; then
    missing+=("$package")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "setup: missing ${missing[*]}, and neither root nor sudo to install them" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
# Given on the command line: sudo resets the environment.
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
