// The firmware's tables and the image handle.
#include "UefiGlobals.h"

UEFI_GLOBALS(DEFINE_MODULE_GLOBAL)

// Keeps the image handle, the system table and its boot services table for
// the whole driver; the driver entry calls it first.
VOID SetUefiGlobals(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  gImageHandle = ImageHandle;
  gST = SystemTable;
  gBS = SystemTable->BootServices;
}
