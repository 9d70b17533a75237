// QemuTabletPointer.efi: the QEMU platform's pointer device. It reads the
// emulated USB tablet (-device qemu-xhci -device usb-tablet) through the
// firmware's USB stack and provides POINTER_DEVICE_PROTOCOL from it; it also
// tags the on-screen keyboard's console input as a console-input device, as
// a platform's boot manager does, so that the firmware's console splitter
// reads the keys.
#pragma once

#include "platform/qemu-tablet/TabletReport.h"
#include "UefiGlobals.h"

// The tablet found on the USB bus and where its reports come from.
struct QEMU_TABLET {
  EFI_HANDLE UsbHandle;
  EFI_USB_IO_PROTOCOL *UsbIo;
  UINT8 Endpoint;        // interrupt IN endpoint address
  UINT8 Interval;        // its polling interval in milliseconds
  UINT16 MaxPacketSize;  // the length of each interrupt transfer
  TABLET_REPORT_FORMAT Format;
};

EFI_STATUS FindUsbTablet(QEMU_TABLET *Tablet);
EFI_STATUS StartTabletReports(QEMU_TABLET *Tablet);
VOID StopTabletReports(QEMU_TABLET *Tablet);
VOID RecordTabletReport(BOOLEAN Down, UINT32 X, UINT32 Y);
EFI_STATUS InstallTabletPointer(const QEMU_TABLET *Tablet);
VOID WatchKeyboardConsoleInput(VOID);
