// Driver entry: builds the context, publishes ON_SCREEN_KEYBOARD_PROTOCOL
// and registers the protocol-arrival notifications. Also the two arrival
// notifications that keep the graphics output and the text console current.
#include "OnScreenKeyboardPrivate.h"
#include "pointer/Pointer.h"
#include "render/Render.h"

// Creates a TPL_CALLBACK signal event and registers it for installations of
// ProtocolGuid. The event is not signalled here, so only later installations
// reach NotifyFunction.
EFI_STATUS RegisterProtocolNotifyEvent(EFI_GUID *ProtocolGuid, EFI_EVENT_NOTIFY NotifyFunction, VOID *NotifyContext,
                                       VOID **Registration, EFI_EVENT *Event) {
  EFI_STATUS Status = gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, NotifyFunction, NotifyContext, Event);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  return gBS->RegisterProtocolNotify(ProtocolGuid, *Event, Registration);
}

// A graphics output arrived: take whatever LocateProtocol yields first.
VOID EFIAPI GraphicsOutputNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  ON_SCREEN_KEYBOARD_PRIVATE *Private = static_cast<ON_SCREEN_KEYBOARD_PRIVATE *>(Context);
  EFI_STATUS Status = gBS->LocateProtocol(&gEfiGraphicsOutputProtocolGuid, NULL, (VOID **)&Private->Gop);
  if (EFI_ERROR(Status)) {
    Private->Gop = NULL;
  }
}

// A text console arrived: keep it if its handle also carries a graphics
// output. Several installations can be pending behind one signal, so every
// new handle is taken; the last one that passes wins.
VOID EFIAPI SimpleTextOutNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  ON_SCREEN_KEYBOARD_PRIVATE *Private = static_cast<ON_SCREEN_KEYBOARD_PRIVATE *>(Context);
  for (;;) {
    EFI_HANDLE Handle = NULL;
    UINTN BufferSize = sizeof(EFI_HANDLE);
    EFI_STATUS Status = gBS->LocateHandle(ByRegisterNotify, NULL, mTextOutRegistration, &BufferSize, &Handle);
    if (EFI_ERROR(Status)) {
      return;
    }
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *TextOut = NULL;
    Status = gBS->HandleProtocol(Handle, &gEfiSimpleTextOutProtocolGuid, (VOID **)&TextOut);
    if (EFI_ERROR(Status)) {
      continue;
    }
    Status =
        gBS->OpenProtocol(Handle, &gEfiGraphicsOutputProtocolGuid, NULL, NULL, Handle, EFI_OPEN_PROTOCOL_TEST_PROTOCOL);
    if (EFI_ERROR(Status)) {
      continue;
    }
    Private->TextOut = TextOut;
  }
}

// A slot kept for the interface's layout: succeeds and does nothing, in every
// state.
EFI_STATUS EFIAPI KeyboardReserved(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  (VOID) This;
  return EFI_SUCCESS;
}

// Fills the 17 operation slots; KeyboardShown, a data slot, keeps the FALSE
// of the zero fill.
STATIC VOID FillProtocol(ON_SCREEN_KEYBOARD_PROTOCOL *Protocol) {
  Protocol->InitializeKeyboard = InitializeKeyboard;
  Protocol->EnableDelZone = EnableDelZone;
  Protocol->KeyboardReserved = KeyboardReserved;
  Protocol->ShowKeyboard = ShowKeyboard;
  Protocol->HideKeyboard = HideKeyboard;
  Protocol->DrawButtons = DrawButtons;
  Protocol->UpdateSavedBackground = UpdateSavedBackground;
  Protocol->SetLayout = SetLayout;
  Protocol->GetKeyboardSize = GetKeyboardSize;
  Protocol->SetKeyboardPosition = SetKeyboardPosition;
  Protocol->GetKeyboardPosition = GetKeyboardPosition;
  Protocol->SetPointerDevice = SetPointerDevice;
  Protocol->StopKeyboard = StopKeyboard;
  Protocol->SetGraphicsOutput = SetGraphicsOutput;
  Protocol->RedrawKeyboard = RedrawKeyboard;
  Protocol->GetKeyboardImage = GetKeyboardImage;
  Protocol->KeyboardButtonAction = KeyboardButtonAction;
}

// Closes an arrival event made by the entry, if it was made, and forgets
// its registration (closing the event ends it).
STATIC VOID CloseArrivalEvent(EFI_EVENT *Event, VOID **Registration) {
  if (*Event != NULL) {
    gBS->CloseEvent(*Event);
    *Event = NULL;
  }
  *Registration = NULL;
}

// The driver entry: keeps the firmware's tables, builds and publishes the
// context and registers the five arrival notifications; nothing else runs
// until a caller uses the protocol or a watched protocol arrives.
extern "C" EFI_STATUS EFIAPI OnScreenKeyboardDriverEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  SetUefiGlobals(ImageHandle, SystemTable);

  ON_SCREEN_KEYBOARD_PRIVATE *Private = NULL;
  EFI_STATUS Status = gBS->AllocatePool(EfiBootServicesData, sizeof(ON_SCREEN_KEYBOARD_PRIVATE), (VOID **)&Private);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  gBS->SetMem(Private, sizeof(ON_SCREEN_KEYBOARD_PRIVATE), 0);

  FillProtocol(&Private->Protocol);
  Private->Columns = 12;
  Private->Rows = 5;

  EFI_STATUS InstallStatus =
      gBS->InstallProtocolInterface(&Private->Handle, &gOnScreenKeyboardProtocolGuid, EFI_NATIVE_INTERFACE, Private);

  RegisterProtocolNotifyEvent(&gButtonActiveProtocolGuid, ButtonActiveNotify, Private, &mButtonActiveRegistration,
                              &mButtonActiveEvent);
  RegisterProtocolNotifyEvent(&gButtonInactiveProtocolGuid, ButtonInactiveNotify, Private, &mButtonInactiveRegistration,
                              &mButtonInactiveEvent);
  RegisterProtocolNotifyEvent(&gEscapeKeyProtocolGuid, EscapeKeyNotify, Private, &mEscapeKeyRegistration,
                              &mEscapeKeyEvent);
  RegisterProtocolNotifyEvent(&gEfiGraphicsOutputProtocolGuid, GraphicsOutputNotify, Private, &mGopRegistration,
                              &mGopArrivalEvent);
  Status = RegisterProtocolNotifyEvent(&gEfiSimpleTextOutProtocolGuid, SimpleTextOutNotify, Private,
                                       &mTextOutRegistration, &mTextOutArrivalEvent);
  if (EFI_ERROR(Status)) {
    // The firmware unloads an image whose entry fails: leave nothing behind
    // that would call into it or point at its context.
    CloseArrivalEvent(&mButtonActiveEvent, &mButtonActiveRegistration);
    CloseArrivalEvent(&mButtonInactiveEvent, &mButtonInactiveRegistration);
    CloseArrivalEvent(&mEscapeKeyEvent, &mEscapeKeyRegistration);
    CloseArrivalEvent(&mGopArrivalEvent, &mGopRegistration);
    CloseArrivalEvent(&mTextOutArrivalEvent, &mTextOutRegistration);
    BOOLEAN Published = !EFI_ERROR(InstallStatus);
    if (Published &&
        !EFI_ERROR(gBS->UninstallProtocolInterface(Private->Handle, &gOnScreenKeyboardProtocolGuid, Private))) {
      Published = FALSE;
    }
    // A context that is still published must stay valid for whoever holds it.
    if (!Published) {
      gBS->FreePool(Private);
    }
  }
  return Status;
}
