// The firmware rig's resident helper: a boot-service driver that stays
// loaded and provides what the platform would and OVMF does not: the
// pointer device, and RIG_CONTROL_PROTOCOL through which the boot
// application asks it to act as the platform would (script the pointer,
// set the screen mode).
#include "Rig.h"
#include "RigControl.h"

STATIC EFI_GUID mPointerDeviceGuid = POINTER_DEVICE_PROTOCOL_GUID;
STATIC EFI_GUID mRigControlGuid = RIG_CONTROL_PROTOCOL_GUID;
STATIC EFI_GUID mGraphicsOutputGuid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;
STATIC EFI_GUID mSimpleTextInGuid = EFI_SIMPLE_TEXT_INPUT_PROTOCOL_GUID;
STATIC EFI_GUID mConsoleInDeviceGuid = EFI_CONSOLE_IN_DEVICE_GUID;
STATIC EFI_GUID mHiiFontGuid = EFI_HII_FONT_PROTOCOL_GUID;

RIG_POINTER_STATE mPointerState;
POINTER_DEVICE_PROTOCOL mPointerDevice;
RIG_CONTROL_PROTOCOL mRigControl;
EFI_HANDLE mHelperHandle;
EFI_EVENT mTextInArrivalEvent;
VOID *mTextInRegistration;

// Logs one pointer-device call. Callers run at TPL_NOTIFY (the poll timer)
// as well as below it, so the append is made at TPL_HIGH_LEVEL.
STATIC VOID LogPointerCall(UINT32 Member, UINT32 A0, UINT32 A1, UINT32 A2, UINT32 A3) {
  EFI_TPL OldTpl = gRigBS->RaiseTPL(TPL_HIGH_LEVEL);
  if (Member < 13) {
    mPointerState.CallCounts[Member]++;
  }
  if (mPointerState.LogCount < RIG_POINTER_LOG_SIZE) {
    RIG_POINTER_CALL *Call = &mPointerState.Log[mPointerState.LogCount];
    Call->Member = Member;
    Call->Args[0] = A0;
    Call->Args[1] = A1;
    Call->Args[2] = A2;
    Call->Args[3] = A3;
  }
  mPointerState.LogCount++;
  gRigBS->RestoreTPL(OldTpl);
}

// Shared body of the slots that belong to the platform: no caller may use them.
STATIC EFI_STATUS ReservedSlotCalled(UINT32 Member) {
  LogPointerCall(Member, 0, 0, 0, 0);
  mPointerState.ReservedCalls++;
  RigPrint("HELPER pointer device slot %u called, which no caller may use\n", (UINTN)Member);
  return EFI_UNSUPPORTED;
}

// Slot 0.
STATIC EFI_STATUS EFIAPI PointerReserved0(POINTER_DEVICE_PROTOCOL *This) {
  (VOID) This;
  return ReservedSlotCalled(RigPointerReserved0);
}

// Slot 1.
STATIC EFI_STATUS EFIAPI PointerReserved1(POINTER_DEVICE_PROTOCOL *This) {
  (VOID) This;
  return ReservedSlotCalled(RigPointerReserved1);
}

// Slot 3.
STATIC EFI_STATUS EFIAPI PointerReserved3(POINTER_DEVICE_PROTOCOL *This) {
  (VOID) This;
  return ReservedSlotCalled(RigPointerReserved3);
}

// Slot 7.
STATIC EFI_STATUS EFIAPI PointerReserved7(POINTER_DEVICE_PROTOCOL *This) {
  (VOID) This;
  return ReservedSlotCalled(RigPointerReserved7);
}

// Slot 10.
STATIC EFI_STATUS EFIAPI PointerReserved10(POINTER_DEVICE_PROTOCOL *This) {
  (VOID) This;
  return ReservedSlotCalled(RigPointerReserved10);
}

// Slot 2: records the Delete zone.
STATIC EFI_STATUS EFIAPI PointerSetZone(POINTER_DEVICE_PROTOCOL *This, UINT32 Left, UINT32 Top, UINT32 Right,
                                        UINT32 Bottom) {
  (VOID) This;
  LogPointerCall(RigPointerSetZone, Left, Top, Right, Bottom);
  return EFI_SUCCESS;
}

// Slot 4: the cursor is a switch, not a counter.
STATIC EFI_STATUS EFIAPI PointerHideCursor(POINTER_DEVICE_PROTOCOL *This) {
  (VOID) This;
  LogPointerCall(RigPointerHideCursor, 0, 0, 0, 0);
  mPointerState.CursorShown = FALSE;
  return EFI_SUCCESS;
}

// Slot 5.
STATIC EFI_STATUS EFIAPI PointerShowCursor(POINTER_DEVICE_PROTOCOL *This) {
  (VOID) This;
  LogPointerCall(RigPointerShowCursor, 0, 0, 0, 0);
  mPointerState.CursorShown = TRUE;
  return EFI_SUCCESS;
}

// Slot 6: the position of the last scripted step read.
STATIC EFI_STATUS EFIAPI PointerGetPosition(POINTER_DEVICE_PROTOCOL *This, UINT32 *X, UINT32 *Y, UINT32 *Z) {
  (VOID) This;
  LogPointerCall(RigPointerGetPosition, mPointerState.X, mPointerState.Y, 0, 0);
  if (X == NULL || Y == NULL || Z == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  *X = mPointerState.X;
  *Y = mPointerState.Y;
  *Z = 0;
  return EFI_SUCCESS;
}

// Slot 8.
STATIC EFI_STATUS EFIAPI PointerSetPointerMode(POINTER_DEVICE_PROTOCOL *This, UINT32 Mode) {
  (VOID) This;
  LogPointerCall(RigPointerSetPointerMode, Mode, 0, 0, 0);
  return EFI_SUCCESS;
}

// Slot 9: each scripted state is reported once, then 0; a wait step holds
// the script until the runner acknowledges.
STATIC EFI_STATUS EFIAPI PointerGetState(POINTER_DEVICE_PROTOCOL *This, UINT32 *State) {
  (VOID) This;
  UINT32 Reported = 0;
  EFI_TPL OldTpl = gRigBS->RaiseTPL(TPL_HIGH_LEVEL);
  if (mPointerState.ScriptNext < mPointerState.ScriptCount) {
    const RIG_POINTER_STEP *Step = &mPointerState.Script[mPointerState.ScriptNext];
    if (Step->State != RIG_POINTER_WAIT_FOR_RUNNER) {
      mPointerState.ScriptNext++;
      Reported = Step->State;
      mPointerState.X = Step->X;
      mPointerState.Y = Step->Y;
    } else if ((RigInByte(RIG_ACK_UART_PORT + 5) & 0x01) != 0) {
      (VOID) RigInByte(RIG_ACK_UART_PORT);
      mPointerState.ScriptNext++;
    }
  }
  gRigBS->RestoreTPL(OldTpl);
  LogPointerCall(RigPointerGetState, Reported, 0, 0, 0);
  if (State == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  *State = Reported;
  return EFI_SUCCESS;
}

// Slot 11.
STATIC EFI_STATUS EFIAPI PointerSetRange(POINTER_DEVICE_PROTOCOL *This, UINT32 Left, UINT32 Top, UINT32 Right,
                                         UINT32 Bottom) {
  (VOID) This;
  LogPointerCall(RigPointerSetRange, Left, Top, Right, Bottom);
  return EFI_SUCCESS;
}

// Slot 12: three rectangles in a row, no count.
STATIC EFI_STATUS EFIAPI PointerSetButtonRects(POINTER_DEVICE_PROTOCOL *This, BUTTON_RECT *Rects) {
  (VOID) This;
  LogPointerCall(RigPointerSetButtonRects, (UINT32)(UINTN)Rects, 0, 0, 0);
  if (Rects == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  for (UINTN Index = 0; Index < 3; Index++) {
    mPointerState.ButtonRects[Index] = Rects[Index];
  }
  return EFI_SUCCESS;
}

// Control: a new pointer script, an empty log, the cursor shown.
STATIC EFI_STATUS EFIAPI RigResetPointer(RIG_CONTROL_PROTOCOL *This, const RIG_POINTER_STEP *Steps, UINTN Count) {
  (VOID) This;
  if (Count > RIG_POINTER_SCRIPT_SIZE || (Count != 0 && Steps == NULL)) {
    return EFI_INVALID_PARAMETER;
  }
  EFI_TPL OldTpl = gRigBS->RaiseTPL(TPL_HIGH_LEVEL);
  RigZero(&mPointerState, sizeof(mPointerState));
  for (UINTN Index = 0; Index < Count; Index++) {
    mPointerState.Script[Index] = Steps[Index];
  }
  mPointerState.ScriptCount = (UINT32)Count;
  mPointerState.CursorShown = TRUE;
  gRigBS->RestoreTPL(OldTpl);
  return EFI_SUCCESS;
}

// Looks for the mode number of Width x Height on one graphics output.
STATIC EFI_STATUS FindGraphicsMode(EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop, UINT32 Width, UINT32 Height, UINT32 *Mode) {
  for (UINT32 Candidate = 0; Candidate < Gop->Mode->MaxMode; Candidate++) {
    UINTN SizeOfInfo = 0;
    EFI_GRAPHICS_OUTPUT_MODE_INFORMATION *Info = NULL;
    if (EFI_ERROR(Gop->QueryMode(Gop, Candidate, &SizeOfInfo, &Info))) {
      continue;
    }
    BOOLEAN Match = (Info->HorizontalResolution == Width && Info->VerticalResolution == Height) ? TRUE : FALSE;
    gRigBS->FreePool(Info);
    if (Match) {
      *Mode = Candidate;
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

// Control: every graphics output (the console splitter's included) into
// the mode of Width x Height.
STATIC EFI_STATUS EFIAPI RigSetScreenMode(RIG_CONTROL_PROTOCOL *This, UINT32 Width, UINT32 Height) {
  (VOID) This;
  UINTN HandleCount = 0;
  EFI_HANDLE *Handles = NULL;
  EFI_STATUS Status = gRigBS->LocateHandleBuffer(ByProtocol, &mGraphicsOutputGuid, NULL, &HandleCount, &Handles);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  EFI_STATUS Result = EFI_NOT_FOUND;
  for (UINTN Index = 0; Index < HandleCount; Index++) {
    EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = NULL;
    if (EFI_ERROR(gRigBS->HandleProtocol(Handles[Index], &mGraphicsOutputGuid, (VOID **)&Gop))) {
      continue;
    }
    UINT32 Mode = 0;
    if (EFI_ERROR(FindGraphicsMode(Gop, Width, Height, &Mode))) {
      continue;
    }
    Status = Gop->Mode->Mode == Mode ? EFI_SUCCESS : Gop->SetMode(Gop, Mode);
    RigPrint("HELPER graphics output %u: mode %u (%ux%u): %r\n", Index, (UINTN)Mode, (UINTN)Width, (UINTN)Height,
             Status);
    if (EFI_ERROR(Status)) {
      Result = Status;
      break;
    }
    Result = EFI_SUCCESS;
  }
  gRigBS->FreePool(Handles);
  return Result;
}

// The firmware's GetGlyph, while PaintGlyphs has taken its place.
STATIC decltype(EFI_HII_FONT_PROTOCOL::GetGlyph) mFirmwareGetGlyph;
STATIC EFI_HII_FONT_PROTOCOL *mPaintedFont;

// A glyph pixel's Blue, Green, Red and Reserved as one word.
STATIC UINT32 PixelWord(const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Pixel) {
  return (UINT32)Pixel.Blue | (UINT32)Pixel.Green << 8 | (UINT32)Pixel.Red << 16 | (UINT32)Pixel.Reserved << 24;
}

// GetGlyph in PaintGlyphs' place: the system font's glyph in the system
// colours, then its background (the colour of most of its pixels) painted
// in the requested background and every other pixel in the foreground.
STATIC EFI_STATUS EFIAPI PaintedGetGlyph(const EFI_HII_FONT_PROTOCOL *This, CHAR16 Char,
                                         const EFI_FONT_DISPLAY_INFO *StringInfo, EFI_IMAGE_OUTPUT **Blt,
                                         UINTN *Baseline) {
  if (StringInfo == NULL) {
    return mFirmwareGetGlyph(This, Char, StringInfo, Blt, Baseline);
  }
  EFI_FONT_DISPLAY_INFO System = *StringInfo;
  System.FontInfoMask =
      EFI_FONT_INFO_SYS_FONT | EFI_FONT_INFO_SYS_SIZE | EFI_FONT_INFO_SYS_FORE_COLOR | EFI_FONT_INFO_SYS_BACK_COLOR;
  EFI_STATUS Status = mFirmwareGetGlyph(This, Char, &System, Blt, Baseline);
  if (Status != EFI_SUCCESS || Blt == NULL || *Blt == NULL || (*Blt)->Image.Bitmap == NULL) {
    return Status;
  }
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixels = (*Blt)->Image.Bitmap;
  UINTN Count = (UINTN)(*Blt)->Width * (*Blt)->Height;
  UINTN SameAsFirst = 0;
  for (UINTN Index = 0; Index < Count; Index++) {
    SameAsFirst += PixelWord(Pixels[Index]) == PixelWord(Pixels[0]) ? 1 : 0;
  }
  // Some pixel other than the first is the background when the first one
  // is in the minority.
  UINT32 Background = PixelWord(Pixels[0]);
  for (UINTN Index = 0; 2 * SameAsFirst < Count && Index < Count; Index++) {
    if (PixelWord(Pixels[Index]) != Background) {
      Background = PixelWord(Pixels[Index]);
      break;
    }
  }
  for (UINTN Index = 0; Index < Count; Index++) {
    Pixels[Index] = PixelWord(Pixels[Index]) == Background ? StringInfo->BackgroundColor : StringInfo->ForegroundColor;
  }
  return EFI_SUCCESS;
}

// Control: puts PaintedGetGlyph into the firmware's font interface, or the
// firmware's own GetGlyph back.
STATIC EFI_STATUS EFIAPI RigPaintGlyphs(RIG_CONTROL_PROTOCOL *This, BOOLEAN On) {
  (VOID) This;
  EFI_HII_FONT_PROTOCOL *Font = mPaintedFont;
  if (Font == NULL && EFI_ERROR(gRigBS->LocateProtocol(&mHiiFontGuid, NULL, (VOID **)&Font))) {
    return EFI_NOT_FOUND;
  }
  if (On && mPaintedFont == NULL) {
    mFirmwareGetGlyph = Font->GetGlyph;
    Font->GetGlyph = PaintedGetGlyph;
    mPaintedFont = Font;
  } else if (!On && mPaintedFont != NULL) {
    mPaintedFont->GetGlyph = mFirmwareGetGlyph;
    mPaintedFont = NULL;
  }
  return EFI_SUCCESS;
}

// Text-input arrival: tags each new text-input handle as a console-input
// device, as a platform's boot manager would, so that the firmware's console
// splitter binds to it when its installer connects it.
STATIC VOID EFIAPI TextInArrivalNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
  for (;;) {
    EFI_HANDLE Handle = NULL;
    UINTN Size = sizeof(Handle);
    if (EFI_ERROR(gRigBS->LocateHandle(ByRegisterNotify, NULL, mTextInRegistration, &Size, &Handle))) {
      return;
    }
    // The system table's console input is the splitter itself, not a device.
    VOID *Tag = NULL;
    if (Handle == gRigST->ConsoleInHandle || !EFI_ERROR(gRigBS->HandleProtocol(Handle, &mConsoleInDeviceGuid, &Tag))) {
      continue;
    }
    EFI_STATUS Status = gRigBS->InstallProtocolInterface(&Handle, &mConsoleInDeviceGuid, EFI_NATIVE_INTERFACE, NULL);
    RigPrint("HELPER tagged text-input handle %x as console-input device: %r\n", (UINTN)Handle, Status);
  }
}

// The helper's entry: fills and installs both interfaces on one new handle
// and stays resident.
extern "C" EFI_STATUS EFIAPI FirmwareTestHelperEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  RigKeepTables(ImageHandle, SystemTable);

  mPointerDevice.Reserved0 = PointerReserved0;
  mPointerDevice.Reserved1 = PointerReserved1;
  mPointerDevice.SetZone = PointerSetZone;
  mPointerDevice.Reserved3 = PointerReserved3;
  mPointerDevice.HideCursor = PointerHideCursor;
  mPointerDevice.ShowCursor = PointerShowCursor;
  mPointerDevice.GetPosition = PointerGetPosition;
  mPointerDevice.Reserved7 = PointerReserved7;
  mPointerDevice.SetPointerMode = PointerSetPointerMode;
  mPointerDevice.GetState = PointerGetState;
  mPointerDevice.Reserved10 = PointerReserved10;
  mPointerDevice.SetRange = PointerSetRange;
  mPointerDevice.SetButtonRects = PointerSetButtonRects;

  mRigControl.Revision = RIG_CONTROL_REVISION;
  mRigControl.PointerDevice = &mPointerDevice;
  mRigControl.Pointer = &mPointerState;
  mRigControl.ResetPointer = RigResetPointer;
  mRigControl.SetScreenMode = RigSetScreenMode;
  mRigControl.PaintGlyphs = RigPaintGlyphs;
  RigResetPointer(&mRigControl, NULL, 0);

  EFI_STATUS Status = gRigBS->InstallMultipleProtocolInterfaces(&mHelperHandle, &mPointerDeviceGuid, &mPointerDevice,
                                                                &mRigControlGuid, &mRigControl, NULL);
  RigPrint("HELPER installed pointer device and rig control: %r\n", Status);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  EFI_STATUS TagStatus =
      gRigBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, TextInArrivalNotify, NULL, &mTextInArrivalEvent);
  if (!EFI_ERROR(TagStatus)) {
    TagStatus = gRigBS->RegisterProtocolNotify(&mSimpleTextInGuid, mTextInArrivalEvent, &mTextInRegistration);
  }
  RigPrint("HELPER watching text-input arrivals: %r\n", TagStatus);
  return Status;
}
