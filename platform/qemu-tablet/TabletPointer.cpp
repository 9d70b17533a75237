// POINTER_DEVICE_PROTOCOL on the tablet: event codes from the report state
// machine, positions scaled to the range the caller set. The QEMU window
// draws the host's own cursor, so the cursor switch has nothing to do; the
// zone, pointer mode and button rectangles need nothing from this device.
#include "platform/qemu-tablet/QemuTablet.h"

STATIC EFI_GUID mPointerDeviceGuid = POINTER_DEVICE_PROTOCOL_GUID;
STATIC EFI_GUID mGraphicsOutputGuid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;

// The range positions are scaled to; Right and Bottom one past the last pixel.
struct TABLET_RANGE {
  UINT32 Left;
  UINT32 Top;
  UINT32 Right;
  UINT32 Bottom;
};

STATIC POINTER_DEVICE_PROTOCOL mPointerDevice;
STATIC EFI_HANDLE mPointerHandle;
STATIC TABLET_STATE mTabletState;
STATIC TABLET_RANGE mRange;
STATIC BOOLEAN mRangeSet;
STATIC UINT32 mXMax;
STATIC UINT32 mYMax;

// Hands one report to the state machine. The USB stack's callback and the
// protocol's callers run at different TPLs; each touch of the state is
// short and made at TPL_HIGH_LEVEL.
VOID RecordTabletReport(BOOLEAN Down, UINT32 X, UINT32 Y) {
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_HIGH_LEVEL);
  TabletRecordReport(&mTabletState, Down, X, Y);
  gBS->RestoreTPL(OldTpl);
}

// The range SetRange gave; before any, the current graphics mode of the
// console (or of the first graphics output), and without one the raw range.
STATIC TABLET_RANGE CurrentRange(VOID) {
  if (mRangeSet) {
    return mRange;
  }
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = NULL;
  if (EFI_ERROR(gBS->HandleProtocol(gST->ConsoleOutHandle, &mGraphicsOutputGuid, (VOID **)&Gop)) &&
      EFI_ERROR(gBS->LocateProtocol(&mGraphicsOutputGuid, NULL, (VOID **)&Gop))) {
    Gop = NULL;
  }
  if (Gop != NULL && Gop->Mode != NULL && Gop->Mode->Info != NULL) {
    return TABLET_RANGE{0, 0, Gop->Mode->Info->HorizontalResolution, Gop->Mode->Info->VerticalResolution};
  }
  return TABLET_RANGE{0, 0, mXMax + 1, mYMax + 1};
}

// Slots 0, 1, 3, 7 and 10: no caller uses them.
STATIC EFI_STATUS EFIAPI TabletReservedSlot(POINTER_DEVICE_PROTOCOL *This) {
  (VOID) This;
  return EFI_UNSUPPORTED;
}

// Slot 2: the Delete zone needs nothing from this device.
STATIC EFI_STATUS EFIAPI TabletSetZone(POINTER_DEVICE_PROTOCOL *This, UINT32 Left, UINT32 Top, UINT32 Right,
                                       UINT32 Bottom) {
  (VOID) This;
  (VOID) Left;
  (VOID) Top;
  (VOID) Right;
  (VOID) Bottom;
  return EFI_SUCCESS;
}

// Slots 4 and 5: the host draws the cursor, the screen holds none to hide.
STATIC EFI_STATUS EFIAPI TabletCursorSwitch(POINTER_DEVICE_PROTOCOL *This) {
  (VOID) This;
  return EFI_SUCCESS;
}

// Slot 6: where the event just read happened (else the latest position),
// in the range's pixels; Z is always 0.
STATIC EFI_STATUS EFIAPI TabletGetPosition(POINTER_DEVICE_PROTOCOL *This, UINT32 *X, UINT32 *Y, UINT32 *Z) {
  (VOID) This;
  if (X == NULL || Y == NULL || Z == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  *X = 0;
  *Y = 0;
  *Z = 0;
  UINT32 RawX = 0;
  UINT32 RawY = 0;
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_HIGH_LEVEL);
  TabletTakePosition(&mTabletState, &RawX, &RawY);
  gBS->RestoreTPL(OldTpl);
  TABLET_RANGE Range = CurrentRange();
  *X = ScaleTabletAxis(RawX, mXMax, Range.Left, Range.Right);
  *Y = ScaleTabletAxis(RawY, mYMax, Range.Top, Range.Bottom);
  return EFI_SUCCESS;
}

// Slot 8: one pointer mode is all this device has.
STATIC EFI_STATUS EFIAPI TabletSetPointerMode(POINTER_DEVICE_PROTOCOL *This, UINT32 Mode) {
  (VOID) This;
  (VOID) Mode;
  return EFI_SUCCESS;
}

// Slot 9: the next event code of the left button.
STATIC EFI_STATUS EFIAPI TabletGetState(POINTER_DEVICE_PROTOCOL *This, UINT32 *State) {
  (VOID) This;
  if (State == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  *State = 0;
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_HIGH_LEVEL);
  *State = TabletTakeEvent(&mTabletState);
  gBS->RestoreTPL(OldTpl);
  return EFI_SUCCESS;
}

// Slot 11: the pixels that the tablet's whole surface maps onto.
STATIC EFI_STATUS EFIAPI TabletSetRange(POINTER_DEVICE_PROTOCOL *This, UINT32 Left, UINT32 Top, UINT32 Right,
                                        UINT32 Bottom) {
  (VOID) This;
  mRange = TABLET_RANGE{Left, Top, Right, Bottom};
  mRangeSet = TRUE;
  return EFI_SUCCESS;
}

// Slot 12: the buttons are found by the driver's own hit test.
STATIC EFI_STATUS EFIAPI TabletSetButtonRects(POINTER_DEVICE_PROTOCOL *This, BUTTON_RECT *Rects) {
  (VOID) This;
  (VOID) Rects;
  return EFI_SUCCESS;
}

// Fills the protocol and installs it on a new handle of its own.
EFI_STATUS InstallTabletPointer(const QEMU_TABLET *Tablet) {
  mXMax = Tablet->Format.XMax;
  mYMax = Tablet->Format.YMax;
  mPointerDevice.Reserved0 = TabletReservedSlot;
  mPointerDevice.Reserved1 = TabletReservedSlot;
  mPointerDevice.SetZone = TabletSetZone;
  mPointerDevice.Reserved3 = TabletReservedSlot;
  mPointerDevice.HideCursor = TabletCursorSwitch;
  mPointerDevice.ShowCursor = TabletCursorSwitch;
  mPointerDevice.GetPosition = TabletGetPosition;
  mPointerDevice.Reserved7 = TabletReservedSlot;
  mPointerDevice.SetPointerMode = TabletSetPointerMode;
  mPointerDevice.GetState = TabletGetState;
  mPointerDevice.Reserved10 = TabletReservedSlot;
  mPointerDevice.SetRange = TabletSetRange;
  mPointerDevice.SetButtonRects = TabletSetButtonRects;
  mPointerHandle = NULL;
  return gBS->InstallProtocolInterface(&mPointerHandle, &mPointerDeviceGuid, EFI_NATIVE_INTERFACE, &mPointerDevice);
}
