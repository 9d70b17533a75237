// Console-input record: installs and removes the three text-input
// interfaces, their events and the key ring on a handle of their own.
#include "UefiGlobals.h"
#include "conin/VirtualConIn.h"
#include "pointer/Pointer.h"

// Casts a member to the slot type of another interface: the
// KEY_RECORD_PROTOCOL slots share their functions with
// EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL, only the type of This differs, and no
// member looks at This.
template <typename TO, typename FROM>
STATIC TO SlotFunction(FROM Function) {
  return reinterpret_cast<TO>(reinterpret_cast<UINTN>(Function));
}

// Closes one event of the record; the field is cleared first so that it
// never names a closed event.
STATIC VOID CloseConInEvent(EFI_EVENT *Field) {
  EFI_EVENT Event = *Field;
  *Field = NULL;
  if (Event != NULL) {
    gBS->CloseEvent(Event);
  }
}

// Closes the six events in their creation order.
STATIC VOID CloseConInEvents(VOID) {
  CloseConInEvent(&mVirtualConIn.TextIn.WaitForKey);
  CloseConInEvent(&mVirtualConIn.TextInEx.WaitForKeyEx);
  CloseConInEvent(&mVirtualConIn.KeyRecord.WaitForKeyRecord);
  CloseConInEvent(&mVirtualConIn.ShiftReleaseTimer);
  CloseConInEvent(&mVirtualConIn.AltReleaseTimer);
  CloseConInEvent(&mVirtualConIn.CtrlReleaseTimer);
}

// Detaches the ring from the record before freeing it, so that a key
// submitted by a timer meanwhile finds no ring rather than freed memory.
STATIC VOID FreeKeyRing(VOID) {
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  VIRTUAL_KEY_RECORD *Ring = mVirtualConIn.RingStart;
  mVirtualConIn.RingStart = NULL;
  mVirtualConIn.RingHead = NULL;
  mVirtualConIn.RingTail = NULL;
  mVirtualConIn.RingEnd = NULL;
  gBS->RestoreTPL(OldTpl);
  if (Ring != NULL) {
    gBS->FreePool(Ring);
  }
}

// Creates one event of the record; the field stays NULL when that fails.
STATIC EFI_STATUS CreateConInEvent(UINT32 Type, EFI_EVENT_NOTIFY NotifyFunction, EFI_EVENT *Field) {
  EFI_EVENT Event = NULL;
  EFI_STATUS Status = gBS->CreateEvent(Type, TPL_NOTIFY, NotifyFunction, &mVirtualConIn, &Event);
  *Field = EFI_ERROR(Status) ? NULL : Event;
  return Status;
}

// Creates the three wait events; a reader handed a NULL wait event would
// wait forever, so the first failure undoes the others and is returned.
STATIC EFI_STATUS CreateWaitEvents(VOID) {
  EFI_EVENT *WaitEvents[] = {&mVirtualConIn.TextIn.WaitForKey, &mVirtualConIn.TextInEx.WaitForKeyEx,
                             &mVirtualConIn.KeyRecord.WaitForKeyRecord};
  for (UINTN Index = 0; Index < sizeof(WaitEvents) / sizeof(WaitEvents[0]); Index++) {
    EFI_STATUS Status = CreateConInEvent(EVT_NOTIFY_WAIT, VirtualConInWaitForKey, WaitEvents[Index]);
    if (EFI_ERROR(Status)) {
      CloseConInEvents();
      return Status;
    }
  }
  return EFI_SUCCESS;
}

// Fills the members of the three interfaces; the wait events come later.
STATIC VOID FillConInInterfaces(VOID) {
  mVirtualConIn.TextIn.Reset = VirtualConInReset;
  mVirtualConIn.TextIn.ReadKeyStroke = VirtualConInReadKeyStroke;

  mVirtualConIn.TextInEx.Reset = VirtualConInResetEx;
  mVirtualConIn.TextInEx.ReadKeyStrokeEx = VirtualConInReadKeyStrokeEx;
  mVirtualConIn.TextInEx.SetState = VirtualConInSetState;
  mVirtualConIn.TextInEx.RegisterKeyNotify = VirtualConInRegisterKeyNotify;
  mVirtualConIn.TextInEx.UnregisterKeyNotify = VirtualConInUnregisterKeyNotify;

  KEY_RECORD_PROTOCOL *KeyRecord = &mVirtualConIn.KeyRecord;
  KeyRecord->Reset = SlotFunction<decltype(KeyRecord->Reset)>(VirtualConInResetEx);
  KeyRecord->ReadKeyRecord = VirtualConInReadKeyRecord;
  KeyRecord->SetState = SlotFunction<decltype(KeyRecord->SetState)>(VirtualConInSetState);
  KeyRecord->RegisterKeyNotify = SlotFunction<decltype(KeyRecord->RegisterKeyNotify)>(VirtualConInRegisterKeyNotify);
  KeyRecord->UnregisterKeyNotify =
      SlotFunction<decltype(KeyRecord->UnregisterKeyNotify)>(VirtualConInUnregisterKeyNotify);
}

// Allocates the empty key ring.
STATIC EFI_STATUS AllocateKeyRing(VOID) {
  VIRTUAL_KEY_RECORD *Ring = NULL;
  EFI_STATUS Status = gBS->AllocatePool(EfiBootServicesData, KEY_RING_BYTES, (VOID **)&Ring);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  gBS->SetMem(Ring, KEY_RING_BYTES, 0);
  mVirtualConIn.RingHead = Ring;
  mVirtualConIn.RingTail = Ring;
  mVirtualConIn.RingEnd = Ring + KEY_RING_SLOTS;
  mVirtualConIn.RingStart = Ring;
  return EFI_SUCCESS;
}

// Publishes the console input on a new handle and lets console drivers bind
// to it. On failure nothing is installed and nothing is left allocated.
EFI_STATUS InstallVirtualConIn(ON_SCREEN_KEYBOARD_PRIVATE *Keyboard) {
  // CapsLock and the other locks survive a reinstallation; modifiers do not.
  mVirtualConIn.CurrentKey.KeyData.KeyState.KeyToggleState |= EFI_TOGGLE_STATE_VALID;
  FillConInInterfaces();
  mVirtualConIn.Keyboard = Keyboard;
  mVirtualConIn.CurrentKey.KeyData.KeyState.KeyShiftState = EFI_SHIFT_STATE_VALID;
  // Every installation starts with no registration, a failed one included.
  EmptyKeyNotifyList();

  EFI_STATUS Status = CreateWaitEvents();
  if (EFI_ERROR(Status)) {
    return Status;
  }
  // A release timer that cannot be made leaves its modifier without the
  // 5-second release; the other releases still work.
  CreateConInEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, ReleaseShiftKey, &mVirtualConIn.ShiftReleaseTimer);
  CreateConInEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, ReleaseAltKey, &mVirtualConIn.AltReleaseTimer);
  CreateConInEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, ReleaseCtrlKey, &mVirtualConIn.CtrlReleaseTimer);

  // The ring exists before any console driver can bind and read.
  Status = AllocateKeyRing();
  if (EFI_ERROR(Status)) {
    CloseConInEvents();
    return Status;
  }

  mVirtualConIn.ConInHandle = NULL;
  Status = gBS->InstallMultipleProtocolInterfaces(&mVirtualConIn.ConInHandle, &gEfiSimpleTextInProtocolGuid,
                                                  &mVirtualConIn.TextIn, &gEfiSimpleTextInputExProtocolGuid,
                                                  &mVirtualConIn.TextInEx, &gKeyRecordProtocolGuid,
                                                  &mVirtualConIn.KeyRecord, NULL);
  if (EFI_ERROR(Status)) {
    mVirtualConIn.ConInHandle = NULL;
    CloseConInEvents();
    FreeKeyRing();
    return Status;
  }

  gBS->ConnectController(mVirtualConIn.ConInHandle, NULL, NULL, TRUE);
  return Status;
}

// Removes the console input. A consumer that refuses to let go keeps it
// fully installed and usable; the error is returned.
EFI_STATUS UninstallVirtualConIn(VOID) {
  if (mVirtualConIn.ConInHandle == NULL) {
    return EFI_SUCCESS;
  }
  EFI_STATUS Status = gBS->UninstallMultipleProtocolInterfaces(
      mVirtualConIn.ConInHandle, &gEfiSimpleTextInProtocolGuid, &mVirtualConIn.TextIn,
      &gEfiSimpleTextInputExProtocolGuid, &mVirtualConIn.TextInEx, &gKeyRecordProtocolGuid, &mVirtualConIn.KeyRecord,
      NULL);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  mVirtualConIn.ConInHandle = NULL;
  CloseConInEvents();
  FreeKeyRing();
  return EFI_SUCCESS;
}
