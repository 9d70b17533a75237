// The example application OskCtl in the UEFI Shell: the case file
// tests/firmware/scripts/oskctl_in_shell.txt runs its commands as a
// platform's call sequence, and this case between them, which checks through
// the protocol and on the screen what those commands left.
#include "RigCases.h"

STATIC EFI_GUID mKeyboardGuid = ON_SCREEN_KEYBOARD_PROTOCOL_GUID;
STATIC EFI_GUID mGraphicsOutputGuid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;
STATIC EFI_GUID mLoadedImageGuid = EFI_LOADED_IMAGE_PROTOCOL_GUID;

// What "layout 2" and "move 10 20" asked for.
#define MOVED_X        10u
#define MOVED_Y        20u
#define COMPACT_WIDTH  (10u * 32u)
#define COMPACT_HEIGHT (4u * 38u)

// Compares the keyboard's shadow image with the screen at the keyboard's
// place: the keyboard is drawn there and nothing has covered it.
STATIC VOID ExpectKeyboardOnScreen(OSK *Keyboard, EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop) {
  const UINTN Bytes = COMPACT_WIDTH * COMPACT_HEIGHT * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image = NULL;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Screen = NULL;
  EFI_STATUS Status = gRigBS->AllocatePool(EfiLoaderData, Bytes, (VOID **)&Image);
  if (!EFI_ERROR(Status)) {
    Status = gRigBS->AllocatePool(EfiLoaderData, Bytes, (VOID **)&Screen);
  }
  UINTN Differences = 0;
  UINTN First = 0;
  EFI_STATUS ImageStatus = EFI_NOT_READY;
  EFI_STATUS ReadStatus = EFI_NOT_READY;
  if (!EFI_ERROR(Status)) {
    ImageStatus = Keyboard->GetKeyboardImage(Keyboard, (VOID **)&Image);
    ReadStatus =
        Gop->Blt(Gop, Screen, EfiBltVideoToBltBuffer, MOVED_X, MOVED_Y, 0, 0, COMPACT_WIDTH, COMPACT_HEIGHT, 0);
    for (UINTN Index = COMPACT_WIDTH * COMPACT_HEIGHT; Index-- != 0;) {
      if (Image[Index].Blue != Screen[Index].Blue || Image[Index].Green != Screen[Index].Green ||
          Image[Index].Red != Screen[Index].Red) {
        Differences++;
        First = Index;
      }
    }
  }
  if (Image != NULL) {
    gRigBS->FreePool(Image);
  }
  if (Screen != NULL) {
    gRigBS->FreePool(Screen);
  }
  RIG_EXPECT_STATUS(Status, EFI_SUCCESS, "pool for the keyboard image and the screen copy");
  RIG_EXPECT_STATUS(ImageStatus, EFI_SUCCESS, "GetKeyboardImage");
  RIG_EXPECT_STATUS(ReadStatus, EFI_SUCCESS, "Blt of the screen at the keyboard's place");
  if (Differences != 0) {
    RigPrint("RIG info %u pixels differ, the first at %u,%u of the keyboard\n", Differences, First % COMPACT_WIDTH,
             First / COMPACT_WIDTH);
  }
  RIG_EXPECT_EQ(Differences, 0, "pixels of the screen that differ from the keyboard image");
}

#define OSKCTL_IMAGE_CAPACITY (1024u * 1024u)

// A command line for OskCtl in LoadOptions and the exit status it must give.
struct LOAD_OPTIONS_RUN {
  const CHAR16 *CommandLine;  // NULL: no LoadOptions at all
  EFI_STATUS Expected;
};

// Read-only or no-op commands, so that the keyboard stays as the script left
// it: a status, a move to where it already is (spaces and tabs between the
// words), and lines that do not parse.
STATIC const LOAD_OPTIONS_RUN kLoadOptionsRuns[] = {
    {u"OskCtl.efi status", EFI_SUCCESS},
    {u" OskCtl.efi\tmove  10\t 20 ", EFI_SUCCESS},
    {u"OskCtl.efi move 10", EFI_INVALID_PARAMETER},
    {u"OskCtl.efi move 10 20x", EFI_INVALID_PARAMETER},
    {u"OskCtl.efi statu", EFI_INVALID_PARAMETER},
    {u"OskCtl.efi", EFI_INVALID_PARAMETER},
    {NULL, EFI_INVALID_PARAMETER},
};

// Starts OskCtl.efi from the volume as a loader other than the Shell does:
// the command line in LoadOptions, no Shell parameters. Its exit status.
STATIC EFI_STATUS StartOskCtl(const CHAR16 *CommandLine, EFI_STATUS *LoadStatus) {
  VOID *Data = NULL;
  UINTN Size = 0;
  EFI_HANDLE Image = NULL;
  *LoadStatus = ReadVolumeFile(u"\\OskCtl.efi", OSKCTL_IMAGE_CAPACITY, &Data, &Size);
  if (EFI_ERROR(*LoadStatus)) {
    return EFI_ABORTED;
  }
  *LoadStatus = gRigBS->LoadImage(FALSE, gRigImageHandle, NULL, Data, Size, &Image);
  gRigBS->FreePool(Data);
  if (EFI_ERROR(*LoadStatus)) {
    return EFI_ABORTED;
  }
  EFI_LOADED_IMAGE_PROTOCOL *Loaded = NULL;
  *LoadStatus = gRigBS->HandleProtocol(Image, &mLoadedImageGuid, (VOID **)&Loaded);
  if (EFI_ERROR(*LoadStatus)) {
    gRigBS->UnloadImage(Image);
    return EFI_ABORTED;
  }
  UINTN Length = 0;
  while (CommandLine != NULL && CommandLine[Length] != 0) {
    Length++;
  }
  Loaded->LoadOptions = const_cast<CHAR16 *>(CommandLine);
  Loaded->LoadOptionsSize = CommandLine == NULL ? 0 : (UINT32)((Length + 1) * sizeof(CHAR16));
  return gRigBS->StartImage(Image, NULL, NULL);
}

// After OskCtl's "show", "layout 2" and "move 10 20": the keyboard is shown,
// compact, at 10,20, and drawn there; then OskCtl run with LoadOptions in
// place of the Shell's parameters.
VOID CaseOskCtlInShell(VOID) {
  OSK *Keyboard = NULL;
  RIG_EXPECT_STATUS(gRigBS->LocateProtocol(&mKeyboardGuid, NULL, (VOID **)&Keyboard), EFI_SUCCESS,
                    "LocateProtocol(ON_SCREEN_KEYBOARD_PROTOCOL)");
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = NULL;
  RIG_EXPECT_STATUS(gRigBS->LocateProtocol(&mGraphicsOutputGuid, NULL, (VOID **)&Gop), EFI_SUCCESS,
                    "LocateProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL)");
  RIG_EXPECT_EQ(Keyboard->KeyboardShown, TRUE, "KeyboardShown after OskCtl show");
  UINTN X = 0;
  UINTN Y = 0;
  RIG_EXPECT_STATUS(Keyboard->GetKeyboardPosition(Keyboard, FALSE, &Y, &X), EFI_SUCCESS, "GetKeyboardPosition");
  RIG_EXPECT_EQ(X, MOVED_X, "keyboard X after OskCtl move 10 20");
  RIG_EXPECT_EQ(Y, MOVED_Y, "keyboard Y after OskCtl move 10 20");
  UINTN Width = 0;
  UINTN Height = 0;
  RIG_EXPECT_STATUS(Keyboard->GetKeyboardSize(Keyboard, &Width, &Height), EFI_SUCCESS, "GetKeyboardSize");
  RIG_EXPECT_EQ(Width, COMPACT_WIDTH, "keyboard width after OskCtl layout 2");
  RIG_EXPECT_EQ(Height, COMPACT_HEIGHT, "keyboard height after OskCtl layout 2");
  RIG_EXPECT(gRigSession.Control != NULL, "the helper's rig control");
  RIG_EXPECT(gRigSession.Control->Pointer->CallCounts[RigPointerSetRange] != 0,
             "the helper's pointer device was given the screen range by a show");
  ExpectKeyboardOnScreen(Keyboard, Gop);
  RIG_SCREENSHOT("moved", Gop->Mode->Info->HorizontalResolution, Gop->Mode->Info->VerticalResolution);

  // OskCtl started without the Shell reads its words from LoadOptions.
  for (UINTN Index = 0; Index < sizeof(kLoadOptionsRuns) / sizeof(kLoadOptionsRuns[0]); Index++) {
    EFI_STATUS LoadStatus = EFI_SUCCESS;
    EFI_STATUS ExitStatus = StartOskCtl(kLoadOptionsRuns[Index].CommandLine, &LoadStatus);
    RigPrint("RIG info OskCtl with LoadOptions \"%s\": %r\n", kLoadOptionsRuns[Index].CommandLine, ExitStatus);
    RIG_EXPECT_STATUS(LoadStatus, EFI_SUCCESS, "OskCtl.efi read and loaded");
    RIG_EXPECT_STATUS(ExitStatus, kLoadOptionsRuns[Index].Expected, "OskCtl's exit status for its LoadOptions");
  }
  RIG_EXPECT_EQ(Keyboard->KeyboardShown, TRUE, "KeyboardShown after the LoadOptions runs");
  RIG_EXPECT_STATUS(Keyboard->GetKeyboardPosition(Keyboard, FALSE, &Y, &X), EFI_SUCCESS, "GetKeyboardPosition");
  RIG_EXPECT_EQ(X, MOVED_X, "keyboard X after the LoadOptions runs");
  RIG_EXPECT_EQ(Y, MOVED_Y, "keyboard Y after the LoadOptions runs");
}
