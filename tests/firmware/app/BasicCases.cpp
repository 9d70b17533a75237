// Cases on the loaded driver image and its published protocol before any
// caller has used it, and the rig's own screenshot path.
#include "KeyRecord.h"
#include "RigCases.h"

STATIC EFI_GUID mLoadedImageGuid = EFI_LOADED_IMAGE_PROTOCOL_GUID;
STATIC EFI_GUID mKeyboardGuid = ON_SCREEN_KEYBOARD_PROTOCOL_GUID;
STATIC EFI_GUID mGraphicsOutputGuid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;

// Reads a little-endian field of the image in memory.
STATIC UINT32 ReadImage32(const UINT8 *Base, UINTN Offset) {
  return (UINT32)Base[Offset] | ((UINT32)Base[Offset + 1] << 8) | ((UINT32)Base[Offset + 2] << 16) |
         ((UINT32)Base[Offset + 3] << 24);
}
STATIC UINT16 ReadImage16(const UINT8 *Base, UINTN Offset) { return (UINT16)(Base[Offset] | (Base[Offset + 1] << 8)); }

// The protocol, or NULL after reporting why it is missing.
STATIC OSK *FindKeyboard(VOID) {
  OSK *Keyboard = NULL;
  EFI_STATUS Status = gRigBS->LocateProtocol(&mKeyboardGuid, NULL, (VOID **)&Keyboard);
  if (!RigCheckStatus(Status, EFI_SUCCESS, "LocateProtocol(ON_SCREEN_KEYBOARD_PROTOCOL)", __LINE__)) {
    return NULL;
  }
  if (!RigCheck(Keyboard != NULL ? TRUE : FALSE, "protocol interface is not NULL", __LINE__)) {
    return NULL;
  }
  return Keyboard;
}

// The driver was loaded by the firmware as a relocatable IA32 runtime driver,
// started, and placed away from its link base 0: the protocol's function
// slots, stored through absolute addresses, point into the loaded image.
VOID CaseDriverImageRelocated(VOID) {
  RIG_EXPECT_STATUS(gRigSession.DriverLoadStatus, EFI_SUCCESS, "LoadImage of OnScreenKeyboard.efi");
  RIG_EXPECT_STATUS(gRigSession.DriverStartStatus, EFI_SUCCESS, "StartImage of OnScreenKeyboard.efi");
  EFI_LOADED_IMAGE_PROTOCOL *Loaded = NULL;
  RIG_EXPECT_STATUS(gRigBS->HandleProtocol(gRigSession.DriverImage, &mLoadedImageGuid, (VOID **)&Loaded), EFI_SUCCESS,
                    "loaded image protocol of the driver");
  RIG_EXPECT_EQ(Loaded->ImageCodeType, EfiRuntimeServicesCode, "driver code is runtime services code");
  const UINT8 *Base = static_cast<const UINT8 *>(Loaded->ImageBase);
  UINTN Size = (UINTN)Loaded->ImageSize;
  RigPrint("RIG info driver image at %x, %u bytes\n", (UINTN)Base, Size);
  RIG_EXPECT(Base != NULL, "image relocated away from its link base 0");
  RIG_EXPECT_EQ(ReadImage16(Base, 0), 0x5A4D, "MZ signature at the image base");
  UINTN Pe = ReadImage32(Base, 0x3C);
  RIG_EXPECT_EQ(ReadImage32(Base, Pe), 0x00004550, "PE signature");
  RIG_EXPECT_EQ(ReadImage16(Base, Pe + 4), 0x014C, "Machine is I386");
  RIG_EXPECT_EQ(ReadImage16(Base, Pe + 24), 0x010B, "PE32 optional header");
  RIG_EXPECT_EQ(ReadImage16(Base, Pe + 24 + 68), 12, "Subsystem is EFI runtime driver");

  OSK *Keyboard = FindKeyboard();
  if (Keyboard == NULL) {
    return;
  }
  const UINTN *Slots = reinterpret_cast<const UINTN *>(Keyboard);
  for (UINTN Slot = 0; Slot < 18; Slot++) {
    if (Slot == 12) {
      continue;
    }
    RigPrint("RIG info slot %u at %x\n", Slot, Slots[Slot]);
    RIG_EXPECT(Slots[Slot] >= (UINTN)Base && Slots[Slot] < (UINTN)Base + Size, "function slot inside the loaded image");
  }
}

// The protocol is installed once, on a handle of its own (not the image's).
VOID CaseProtocolFound(VOID) {
  OSK *Keyboard = FindKeyboard();
  if (Keyboard == NULL) {
    return;
  }
  UINTN Count = 0;
  EFI_HANDLE *Handles = NULL;
  RIG_EXPECT_STATUS(gRigBS->LocateHandleBuffer(ByProtocol, &mKeyboardGuid, NULL, &Count, &Handles), EFI_SUCCESS,
                    "LocateHandleBuffer(ON_SCREEN_KEYBOARD_PROTOCOL)");
  EFI_HANDLE Handle = Handles[0];
  gRigBS->FreePool(Handles);
  RIG_EXPECT_EQ(Count, 1, "handles carrying the protocol");
  RIG_EXPECT(Handle != gRigSession.DriverImage, "protocol is on a new handle, not the image handle");
}

// Slot 2 does nothing and succeeds.
VOID CaseKeyboardReservedSucceeds(VOID) {
  OSK *Keyboard = FindKeyboard();
  if (Keyboard == NULL) {
    return;
  }
  RIG_EXPECT_STATUS(Keyboard->KeyboardReserved(Keyboard), EFI_SUCCESS, "KeyboardReserved");
  RIG_EXPECT_EQ(Keyboard->KeyboardShown, FALSE, "KeyboardShown after KeyboardReserved");
}

// Slot 12 is data: one FALSE byte at offset 48 and a zero rest of the slot.
VOID CaseKeyboardShownFalse(VOID) {
  OSK *Keyboard = FindKeyboard();
  if (Keyboard == NULL) {
    return;
  }
  const UINT8 *Bytes = reinterpret_cast<const UINT8 *>(Keyboard);
  RIG_EXPECT_EQ(Bytes[48], 0, "KeyboardShown byte (offset 48)");
  RIG_EXPECT_EQ(Bytes[49] | Bytes[50] | Bytes[51], 0, "rest of the KeyboardShown slot");
}

// The runner's screenshot path: a filled rectangle must show in the picture.
VOID CaseRigScreenshotCheckpoint(VOID) {
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = NULL;
  RIG_EXPECT_STATUS(gRigBS->LocateProtocol(&mGraphicsOutputGuid, NULL, (VOID **)&Gop), EFI_SUCCESS,
                    "LocateProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL)");
  UINTN Width = Gop->Mode->Info->HorizontalResolution;
  UINTN Height = Gop->Mode->Info->VerticalResolution;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL Color = {0x21, 0x84, 0xC6, 0};
  RIG_EXPECT_STATUS(Gop->Blt(Gop, &Color, EfiBltVideoFill, 0, 0, 40, 30, 100, 50, 0), EFI_SUCCESS, "fill");
  RIG_SCREENSHOT("filled", Width, Height);
  RigExpectShotFill("filled", 40, 30, 100, 50, Color);
}

// Counts the opens of Protocol on Handle with the Attributes bit, for the
// given controller (NULL: the handle itself).
STATIC UINTN CountOpens(EFI_HANDLE Handle, EFI_GUID *Protocol, UINT32 Attribute, EFI_HANDLE Controller) {
  EFI_OPEN_PROTOCOL_INFORMATION_ENTRY *Entries = NULL;
  UINTN EntryCount = 0;
  if (EFI_ERROR(gRigBS->OpenProtocolInformation(Handle, Protocol, &Entries, &EntryCount))) {
    return 0;
  }
  UINTN Count = 0;
  for (UINTN Index = 0; Index < EntryCount; Index++) {
    RigPrint("RIG info open %x agent %x controller %x attributes %x\n", (UINTN)Protocol->Data1,
             (UINTN)Entries[Index].AgentHandle, (UINTN)Entries[Index].ControllerHandle,
             (UINTN)Entries[Index].Attributes);
    if ((Entries[Index].Attributes & Attribute) != 0 &&
        Entries[Index].ControllerHandle == (Controller != NULL ? Controller : Handle)) {
      Count++;
    }
  }
  if (Entries != NULL) {
    gRigBS->FreePool(Entries);
  }
  return Count;
}

// After InitializeKeyboard the driver's console input is one handle, and the
// firmware's console splitter has bound to it (it opens the console-input
// tag as a driver and the text input for its own virtual handle): with the
// helper's tag, the driver's own connect reached the splitter.
VOID CaseConsoleInputBoundBySplitter(VOID) {
  OSK *Keyboard = FindKeyboard();
  if (Keyboard == NULL) {
    return;
  }
  RIG_EXPECT_STATUS(Keyboard->InitializeKeyboard(Keyboard), EFI_SUCCESS, "InitializeKeyboard");
  STATIC EFI_GUID KeyRecordGuid = KEY_RECORD_PROTOCOL_GUID;
  STATIC EFI_GUID TextInGuid = EFI_SIMPLE_TEXT_INPUT_PROTOCOL_GUID;
  STATIC EFI_GUID TagGuid = EFI_CONSOLE_IN_DEVICE_GUID;
  UINTN Count = 0;
  EFI_HANDLE *Handles = NULL;
  RIG_EXPECT_STATUS(gRigBS->LocateHandleBuffer(ByProtocol, &KeyRecordGuid, NULL, &Count, &Handles), EFI_SUCCESS,
                    "LocateHandleBuffer(KEY_RECORD_PROTOCOL)");
  EFI_HANDLE ConIn = Handles[0];
  gRigBS->FreePool(Handles);
  RIG_EXPECT_EQ(Count, 1, "handles carrying the driver's console input");
  RIG_EXPECT_EQ(CountOpens(ConIn, &TagGuid, EFI_OPEN_PROTOCOL_BY_DRIVER, NULL), 1,
                "drivers bound to the console-input tag of the driver's handle (the splitter)");
  RIG_EXPECT_EQ(CountOpens(ConIn, &TextInGuid, EFI_OPEN_PROTOCOL_GET_PROTOCOL, gRigST->ConsoleInHandle), 1,
                "text input taken for the splitter's console-input handle");
}
