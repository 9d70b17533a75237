// The entry of QemuTabletPointer.efi, a boot-service driver that stays
// resident: finds the tablet, installs the pointer device, starts reading.
#include "platform/qemu-tablet/QemuTablet.h"

STATIC QEMU_TABLET mTablet;

// One line on the console (the Shell's screen and QEMU's serial log).
STATIC VOID Say(const CHAR16 *Line) {
  if (gST->ConOut != NULL) {
    gST->ConOut->OutputString(gST->ConOut, const_cast<CHAR16 *>(Line));
  }
}

// The PE entry symbol. Fails, and is unloaded, when QEMU has no USB tablet.
extern "C" EFI_STATUS EFIAPI QemuTabletPointerEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  SetUefiGlobals(ImageHandle, SystemTable);
  EFI_STATUS Status = FindUsbTablet(&mTablet);
  if (EFI_ERROR(Status)) {
    Say(u"QemuTabletPointer: no USB tablet found (QEMU needs -device qemu-xhci -device usb-tablet)\r\n");
    return Status;
  }
  Status = StartTabletReports(&mTablet);
  if (EFI_ERROR(Status)) {
    Say(u"QemuTabletPointer: the USB tablet's reports could not be read\r\n");
    return Status;
  }
  Status = InstallTabletPointer(&mTablet);
  if (EFI_ERROR(Status)) {
    StopTabletReports(&mTablet);
    Say(u"QemuTabletPointer: the pointer device could not be installed\r\n");
    return Status;
  }
  WatchKeyboardConsoleInput();
  Say(u"QemuTabletPointer: the USB tablet is the pointer device\r\n");
  return EFI_SUCCESS;
}
