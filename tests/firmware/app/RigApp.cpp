// The firmware rig's boot application (\EFI\BOOT\BOOTIA32.EFI): loads the
// resident helper and the driver from its own volume, runs the cases named
// in \rig\cases.txt (all of them when the file is missing) and reports each
// on the debug console, then ends QEMU through the exit port. Started from
// the UEFI Shell with "--shell-case NAME ARGUMENT" (the Shell has loaded the
// helper and the driver), it runs that one case and returns to the Shell.
#include "RigCases.h"

RIG_SESSION gRigSession;

STATIC EFI_GUID mLoadedImageGuid = EFI_LOADED_IMAGE_PROTOCOL_GUID;
STATIC EFI_GUID mFileSystemGuid = EFI_SIMPLE_FILE_SYSTEM_PROTOCOL_GUID;
STATIC EFI_GUID mRigControlGuid = RIG_CONTROL_PROTOCOL_GUID;

// Name of the case that runs now, and whether one of its checks failed.
STATIC const CHAR8 *mCurrentCase = "";
STATIC BOOLEAN mCaseFailed;

// The value written to the exit port once every case has run: QEMU then
// exits with (value << 1) | 1, which the runner expects.
#define RIG_EXIT_DONE 1u

#define RIG_CASE_LIST_SIZE    4096u
#define RIG_IMAGE_BUFFER_SIZE (4u * 1024u * 1024u)

// Reports a failed check of the current case; the case ends with it.
STATIC VOID ReportFailure(UINTN Line, const CHAR8 *What) {
  mCaseFailed = TRUE;
  RigPrint("RIG check-failed %a line %u: %a", mCurrentCase, Line, What);
}

BOOLEAN RigCheck(BOOLEAN Condition, const CHAR8 *What, UINTN Line) {
  if (Condition) {
    return TRUE;
  }
  ReportFailure(Line, What);
  RigPrint("\n");
  return FALSE;
}

BOOLEAN RigCheckEqual(UINTN Actual, UINTN Expected, const CHAR8 *What, UINTN Line) {
  if (Actual == Expected) {
    return TRUE;
  }
  ReportFailure(Line, What);
  RigPrint(" (actual %u = %x, expected %u = %x)\n", Actual, Actual, Expected, Expected);
  return FALSE;
}

BOOLEAN RigCheckStatus(EFI_STATUS Actual, EFI_STATUS Expected, const CHAR8 *What, UINTN Line) {
  if (Actual == Expected) {
    return TRUE;
  }
  ReportFailure(Line, What);
  RigPrint(" (actual %r, expected %r)\n", Actual, Expected);
  return FALSE;
}

// Waits for the runner's one-byte acknowledgement, about 60 s at most.
STATIC BOOLEAN WaitForAck(VOID) {
  const UINT16 LineStatus = RIG_ACK_UART_PORT + 5;
  for (UINTN Tries = 0; Tries < 60000; Tries++) {
    if ((RigInByte(LineStatus) & 0x01) != 0) {
      return RigInByte(RIG_ACK_UART_PORT) == 'k' ? TRUE : FALSE;
    }
    gRigBS->Stall(1000);
  }
  return FALSE;
}

// Drops bytes that arrived before a request (none should).
STATIC VOID DrainAcks(VOID) {
  while ((RigInByte(RIG_ACK_UART_PORT + 5) & 0x01) != 0) {
    (VOID) RigInByte(RIG_ACK_UART_PORT);
  }
}

BOOLEAN RigScreenshot(const CHAR8 *Name, UINTN Width, UINTN Height) {
  DrainAcks();
  RigPrint("RIG shot %a %a %u %u\n", mCurrentCase, Name, Width, Height);
  if (WaitForAck()) {
    return TRUE;
  }
  ReportFailure(__LINE__, "no acknowledgement of the screenshot request ");
  RigPrint("%a\n", Name);
  return FALSE;
}

VOID RigExpectShotFill(const CHAR8 *Shot, UINTN X, UINTN Y, UINTN Width, UINTN Height,
                       EFI_GRAPHICS_OUTPUT_BLT_PIXEL Color) {
  RigPrint("RIG expect-fill %a %a %u %u %u %u %u %u %u\n", mCurrentCase, Shot, X, Y, Width, Height, (UINTN)Color.Blue,
           (UINTN)Color.Green, (UINTN)Color.Red);
}

VOID RigExpectShotsSame(const CHAR8 *ShotA, const CHAR8 *ShotB) {
  RigPrint("RIG expect-same %a %a %a\n", mCurrentCase, ShotA, ShotB);
}

// Reads a whole file of the application's volume into a new pool buffer.
EFI_STATUS ReadVolumeFile(const CHAR16 *Path, UINTN Capacity, VOID **Data, UINTN *Size) {
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL *FileSystem = NULL;
  EFI_STATUS Status = gRigBS->HandleProtocol(gRigSession.VolumeHandle, &mFileSystemGuid, (VOID **)&FileSystem);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  EFI_FILE_PROTOCOL *Root = NULL;
  Status = FileSystem->OpenVolume(FileSystem, &Root);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  EFI_FILE_PROTOCOL *File = NULL;
  Status = Root->Open(Root, &File, const_cast<CHAR16 *>(Path), EFI_FILE_MODE_READ, 0);
  if (!EFI_ERROR(Status)) {
    Status = gRigBS->AllocatePool(EfiLoaderData, Capacity, Data);
    if (!EFI_ERROR(Status)) {
      *Size = Capacity;
      Status = File->Read(File, Size, *Data);
      if (!EFI_ERROR(Status) && *Size == Capacity) {
        Status = EFI_BUFFER_TOO_SMALL;
      }
      if (EFI_ERROR(Status)) {
        gRigBS->FreePool(*Data);
        *Data = NULL;
      }
    }
    File->Close(File);
  }
  Root->Close(Root);
  return Status;
}

// Loads an image file of the volume from memory and starts it.
STATIC VOID LoadAndStart(const CHAR16 *Path, EFI_HANDLE *Image, EFI_STATUS *LoadStatus, EFI_STATUS *StartStatus) {
  VOID *Data = NULL;
  UINTN Size = 0;
  *Image = NULL;
  *StartStatus = EFI_NOT_READY;
  *LoadStatus = ReadVolumeFile(Path, RIG_IMAGE_BUFFER_SIZE, &Data, &Size);
  if (EFI_ERROR(*LoadStatus)) {
    return;
  }
  *LoadStatus = gRigBS->LoadImage(FALSE, gRigImageHandle, NULL, Data, Size, Image);
  gRigBS->FreePool(Data);
  if (!EFI_ERROR(*LoadStatus)) {
    *StartStatus = gRigBS->StartImage(*Image, NULL, NULL);
  }
}

// Runs one case by name; FALSE when no case has that name.
STATIC BOOLEAN RunCase(const CHAR8 *Name, UINTN *Passed, UINTN *Failed) {
  for (UINTN Index = 0; Index < gRigCaseCount; Index++) {
    if (!RigStrEq(gRigCases[Index].Name, Name)) {
      continue;
    }
    mCurrentCase = gRigCases[Index].Name;
    mCaseFailed = FALSE;
    RigPrint("RIG case %a begin\n", mCurrentCase);
    gRigCases[Index].Run();
    RigPrint("RIG case %a %a\n", mCurrentCase, mCaseFailed ? "fail" : "pass");
    if (mCaseFailed) {
      (*Failed)++;
    } else {
      (*Passed)++;
    }
    return TRUE;
  }
  RigPrint("RIG unknown-case %a\n", Name);
  (*Failed)++;
  return FALSE;
}

// Runs the cases of the list, one name a line (CR, LF and spaces end a name).
STATIC VOID RunCaseList(CHAR8 *List, UINTN Size, UINTN *Passed, UINTN *Failed) {
  UINTN Start = 0;
  for (UINTN Index = 0; Index <= Size; Index++) {
    BOOLEAN End = (Index == Size || List[Index] == '\n' || List[Index] == '\r' || List[Index] == ' ') ? TRUE : FALSE;
    if (!End) {
      continue;
    }
    if (Index > Start) {
      CHAR8 Saved = Index < Size ? List[Index] : '\0';
      if (Index < Size) {
        List[Index] = '\0';
      }
      RunCase(&List[Start], Passed, Failed);
      if (Index < Size) {
        List[Index] = Saved;
      }
    }
    Start = Index + 1;
  }
}

// Copies the next word of a command line (low bytes) into Word; returns the
// position after it. Words are separated by spaces.
STATIC UINTN NextWord(const CHAR16 *Line, UINTN Length, UINTN Position, CHAR8 *Word, UINTN Capacity) {
  while (Position < Length && Line[Position] == u' ') {
    Position++;
  }
  UINTN Count = 0;
  while (Position < Length && Line[Position] != u' ' && Line[Position] != 0) {
    if (Count + 1 < Capacity) {
      Word[Count++] = (CHAR8)Line[Position];
    }
    Position++;
  }
  Word[Count] = '\0';
  return Position;
}

// TRUE when the command line asks for one case from the Shell: its name
// goes to Name, the word after it to the session's argument.
STATIC BOOLEAN ShellCaseRequested(const EFI_LOADED_IMAGE_PROTOCOL *Self, CHAR8 *Name, UINTN Capacity) {
  if (Self->LoadOptions == NULL || Self->LoadOptionsSize < sizeof(CHAR16)) {
    return FALSE;
  }
  const CHAR16 *Line = static_cast<const CHAR16 *>(Self->LoadOptions);
  UINTN Length = Self->LoadOptionsSize / sizeof(CHAR16);
  CHAR8 Word[64];
  for (UINTN Position = 0; Position < Length;) {
    Position = NextWord(Line, Length, Position, Word, sizeof(Word));
    if (Word[0] == '\0') {
      return FALSE;
    }
    if (RigStrEq(Word, "--shell-case")) {
      Position = NextWord(Line, Length, Position, Name, Capacity);
      NextWord(Line, Length, Position, gRigSession.ShellArgument, sizeof(gRigSession.ShellArgument));
      return Name[0] != '\0' ? TRUE : FALSE;
    }
  }
  return FALSE;
}

// Ends the run: QEMU's exit port, or a firmware shutdown where there is none.
STATIC VOID EndRun(VOID) {
  RigOutByte(RIG_EXIT_PORT, RIG_EXIT_DONE);
  gRigST->RuntimeServices->ResetSystem(EfiResetShutdown, EFI_SUCCESS, 0, NULL);
}

extern "C" EFI_STATUS EFIAPI FirmwareTestAppEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  RigKeepTables(ImageHandle, SystemTable);
  gRigBS->SetWatchdogTimer(0, 0, 0, NULL);
  RigPrint("RIG start\n");

  EFI_LOADED_IMAGE_PROTOCOL *Self = NULL;
  EFI_STATUS Status = gRigBS->HandleProtocol(ImageHandle, &mLoadedImageGuid, (VOID **)&Self);
  if (EFI_ERROR(Status)) {
    RigPrint("RIG fatal no loaded image of the application: %r\n", Status);
    EndRun();
    return Status;
  }
  gRigSession.VolumeHandle = Self->DeviceHandle;

  UINTN Passed = 0;
  UINTN Failed = 0;
  CHAR8 ShellCase[64];
  if (ShellCaseRequested(Self, ShellCase, sizeof(ShellCase))) {
    if (EFI_ERROR(gRigBS->LocateProtocol(&mRigControlGuid, NULL, (VOID **)&gRigSession.Control))) {
      gRigSession.Control = NULL;
    }
    RunCase(ShellCase, &Passed, &Failed);
    RigPrint("RIG shell-case done\n");
    return EFI_SUCCESS;
  }

  EFI_STATUS HelperStart = EFI_NOT_READY;
  LoadAndStart(u"\\FirmwareTestHelper.efi", &gRigSession.HelperImage, &gRigSession.HelperStatus, &HelperStart);
  if (!EFI_ERROR(gRigSession.HelperStatus)) {
    gRigSession.HelperStatus = HelperStart;
  }
  RigPrint("RIG helper %r\n", gRigSession.HelperStatus);
  if (EFI_ERROR(gRigBS->LocateProtocol(&mRigControlGuid, NULL, (VOID **)&gRigSession.Control))) {
    gRigSession.Control = NULL;
  }

  LoadAndStart(u"\\OnScreenKeyboard.efi", &gRigSession.DriverImage, &gRigSession.DriverLoadStatus,
               &gRigSession.DriverStartStatus);
  RigPrint("RIG driver load %r start %r\n", gRigSession.DriverLoadStatus, gRigSession.DriverStartStatus);

  VOID *List = NULL;
  UINTN ListSize = 0;
  if (!EFI_ERROR(ReadVolumeFile(u"\\rig\\cases.txt", RIG_CASE_LIST_SIZE, &List, &ListSize))) {
    // The read leaves room for an end: a last name without a line end stops there.
    static_cast<CHAR8 *>(List)[ListSize] = '\0';
    RunCaseList(static_cast<CHAR8 *>(List), ListSize, &Passed, &Failed);
    gRigBS->FreePool(List);
  } else {
    for (UINTN Index = 0; Index < gRigCaseCount; Index++) {
      RunCase(gRigCases[Index].Name, &Passed, &Failed);
    }
  }
  RigPrint("RIG done %u passed, %u failed\n", Passed, Failed);
  EndRun();
  return EFI_SUCCESS;
}
