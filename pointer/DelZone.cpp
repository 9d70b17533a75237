// The Delete hot zone: slot 1 arms it, hands its rectangle to the pointer
// device and waits for DEL_ZONE_END_PROTOCOL, whose arrival disarms it. The
// poll timer makes the zone's own test.
#include "core/OnScreenKeyboardPrivate.h"
#include "pointer/Pointer.h"

// The rectangle the pointer device gets, in text cells from the zone's
// top-left cell; the poll timer's own test covers a smaller part of it.
#define DEL_ZONE_DEVICE_COLUMNS 16u
#define DEL_ZONE_DEVICE_ROWS    4u

// The pointer mode the device is switched to while a zone is armed.
#define DEL_ZONE_POINTER_MODE 5u

// Slot 1: arms the Delete hot zone; a second call only shows the cursor.
EFI_STATUS EFIAPI EnableDelZone(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  EFI_STATUS Status = InitializeKeyboard(This);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  POINTER_DEVICE_PROTOCOL *Pointer = Private->PointerDevice;
  if (Private->DelZoneEnabled) {
    Pointer->ShowCursor(Pointer);
    return EFI_SUCCESS;
  }

  UINTN Left = Private->TextOriginX + TEXT_CELL_WIDTH * Private->DelZoneColumn;
  UINTN Top = Private->TextOriginY + TEXT_CELL_HEIGHT * Private->DelZoneRow;
  UINTN Right = Left + TEXT_CELL_WIDTH * DEL_ZONE_DEVICE_COLUMNS;
  UINTN Bottom = Private->TextOriginY + TEXT_CELL_HEIGHT * (Private->DelZoneRow + DEL_ZONE_DEVICE_ROWS);
  Pointer->SetZone(Pointer, (UINT32)Left, (UINT32)Top, (UINT32)Right, (UINT32)Bottom);
  Pointer->SetPointerMode(Pointer, DEL_ZONE_POINTER_MODE);

  // Closing the event of an earlier arming also ends its registration, so
  // each installation of the end protocol reaches one notification.
  if (Private->DelZoneEndEvent != NULL) {
    gBS->CloseEvent(Private->DelZoneEndEvent);
    Private->DelZoneEndEvent = NULL;
  }
  if (EFI_ERROR(
          gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, DelZoneEndNotify, Private, &Private->DelZoneEndEvent))) {
    // Without an end notification the zone stays armed for good.
    Private->DelZoneEndEvent = NULL;
  } else {
    gBS->RegisterProtocolNotify(&gDelZoneEndProtocolGuid, Private->DelZoneEndEvent, &Private->DelZoneEndRegistration);
  }
  // Last, so that the poll timer never tests a zone the device does not know.
  Private->DelZoneEnabled = TRUE;
  return EFI_SUCCESS;
}

// Arrival of DEL_ZONE_END_PROTOCOL: disarms the zone and stops the polling;
// the event stays open, so every later installation repeats this.
VOID EFIAPI DelZoneEndNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  ON_SCREEN_KEYBOARD_PRIVATE *Private = static_cast<ON_SCREEN_KEYBOARD_PRIVATE *>(Context);
  if (Private->PollTimerEvent != NULL) {
    gBS->SetTimer(Private->PollTimerEvent, TimerCancel, 0);
  }
  Private->DelZoneEnabled = FALSE;
}
