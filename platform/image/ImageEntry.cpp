// The image's entry point: the platform library's constructor, then the
// driver entry.
#include "core/OnScreenKeyboardPrivate.h"

// Kept for completeness of the platform library; the driver itself calls no
// runtime service and reads no HOB.
EFI_RUNTIME_SERVICES *gRT;
VOID *gHobList;

// Standard GUID of the PI HOB list in the configuration table.
STATIC CONST EFI_GUID mHobListGuid = {0x7739f24c, 0x93d7, 0x11d4, {0x9a, 0x3a, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d}};

// Keeps the runtime services and the HOB list in the library's globals, as
// the platform's driver library would; the driver entry keeps the rest.
STATIC VOID ImageLibraryConstructor(EFI_SYSTEM_TABLE *SystemTable) {
  gRT = SystemTable->RuntimeServices;
  gHobList = NULL;
  for (UINTN Index = 0; Index < SystemTable->NumberOfTableEntries; Index++) {
    if (CompareGuid(&SystemTable->ConfigurationTable[Index].VendorGuid, &mHobListGuid)) {
      gHobList = SystemTable->ConfigurationTable[Index].VendorTable;
      break;
    }
  }
}

// The PE entry symbol of OnScreenKeyboard.efi.
extern "C" EFI_STATUS EFIAPI OnScreenKeyboardImageEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  ImageLibraryConstructor(SystemTable);
  return OnScreenKeyboardDriverEntry(ImageHandle, SystemTable);
}
