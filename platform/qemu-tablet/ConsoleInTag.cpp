// The platform's part in the keyboard's console input: OVMF's console
// splitter binds only to text-input handles that carry the console-input
// device tag, which a platform's boot manager puts on its consoles. The
// on-screen keyboard's console input appears when a platform component
// first initializes the keyboard; its handle is the one with
// KEY_RECORD_PROTOCOL, and it gets the tag as it arrives, before the
// driver's own connect runs.
#include "KeyRecord.h"
#include "platform/qemu-tablet/QemuTablet.h"

STATIC EFI_GUID mKeyRecordGuid = KEY_RECORD_PROTOCOL_GUID;
STATIC EFI_GUID mConsoleInDeviceGuid = EFI_CONSOLE_IN_DEVICE_GUID;

STATIC EFI_EVENT mKeyRecordArrival;
STATIC VOID *mKeyRecordRegistration;

// Puts the tag on one handle that lacks it; TRUE when it did.
STATIC BOOLEAN TagConsoleInput(EFI_HANDLE Handle) {
  VOID *Tag = NULL;
  if (!EFI_ERROR(gBS->HandleProtocol(Handle, &mConsoleInDeviceGuid, &Tag))) {
    return FALSE;
  }
  return EFI_ERROR(gBS->InstallProtocolInterface(&Handle, &mConsoleInDeviceGuid, EFI_NATIVE_INTERFACE, NULL)) ? FALSE
                                                                                                              : TRUE;
}

// Arrival of the keyboard's console input (TPL_CALLBACK): tags each new handle.
STATIC VOID EFIAPI KeyboardConsoleInputArrived(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
  for (;;) {
    EFI_HANDLE Handle = NULL;
    UINTN Size = sizeof(Handle);
    if (EFI_ERROR(gBS->LocateHandle(ByRegisterNotify, NULL, mKeyRecordRegistration, &Size, &Handle))) {
      return;
    }
    TagConsoleInput(Handle);
  }
}

// Watches for the keyboard's console input; one installed before this
// image was loaded is tagged now and connected, so that the splitter binds.
VOID WatchKeyboardConsoleInput(VOID) {
  if (!EFI_ERROR(
          gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, KeyboardConsoleInputArrived, NULL, &mKeyRecordArrival))) {
    gBS->RegisterProtocolNotify(&mKeyRecordGuid, mKeyRecordArrival, &mKeyRecordRegistration);
  }
  UINTN Count = 0;
  EFI_HANDLE *Handles = NULL;
  if (EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, &mKeyRecordGuid, NULL, &Count, &Handles))) {
    return;
  }
  for (UINTN Index = 0; Index < Count; Index++) {
    if (TagConsoleInput(Handles[Index])) {
      gBS->ConnectController(Handles[Index], NULL, NULL, TRUE);
    }
  }
  gBS->FreePool(Handles);
}
