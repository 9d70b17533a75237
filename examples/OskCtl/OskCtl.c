// OskCtl: a UEFI Shell application that drives the on-screen keyboard as a
// platform component does, through ON_SCREEN_KEYBOARD_PROTOCOL alone:
//
//   OskCtl.efi show | hide | stop | layout N | move X Y | status
//
// Each protocol call is printed with its status by name. It is written in C
// against the published headers of include/, with its own UEFI definitions
// (PlatformUefi.h) in the place of the platform's, which is what
// OSK_USE_PLATFORM_UEFI_TYPES asks for.
//
// The call sequence of a platform, as "show" and the other commands make it:
//   1. LocateProtocol(ON_SCREEN_KEYBOARD_PROTOCOL): the driver is loaded.
//   2. SetPointerDevice and SetGraphicsOutput, where the platform picks the
//      devices itself; without them InitializeKeyboard takes the first
//      POINTER_DEVICE_PROTOCOL and graphics output it finds.
//   3. InitializeKeyboard: EFI_NOT_FOUND while no pointer device (or no
//      graphics output) is installed. Later calls only succeed again.
//   4. SetLayout, SetKeyboardPosition: before or while shown.
//   5. ShowKeyboard, HideKeyboard: as often as wanted.
//   6. StopKeyboard: hides, frees the buffers and removes the console input.
#define OSK_USE_PLATFORM_UEFI_TYPES
#include "PlatformUefi.h"

#include "OnScreenKeyboard.h"
#include "PointerDevice.h"

// The published headers declare the GUID variables; the platform defines the
// ones it uses.
EFI_GUID gOnScreenKeyboardProtocolGuid = ON_SCREEN_KEYBOARD_PROTOCOL_GUID;
EFI_GUID gPointerDeviceProtocolGuid = POINTER_DEVICE_PROTOCOL_GUID;

static EFI_GUID mGraphicsOutputGuid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;
static EFI_GUID mLoadedImageGuid = EFI_LOADED_IMAGE_PROTOCOL_GUID;
static EFI_GUID mShellParametersGuid = EFI_SHELL_PARAMETERS_PROTOCOL_GUID;

static EFI_SYSTEM_TABLE *mSystemTable;
static EFI_BOOT_SERVICES *mBootServices;

#define OSKCTL_MAX_WORDS   8u
#define OSKCTL_LINE_LENGTH 128u

// The command line as words; Words[0] is the command itself.
typedef struct {
  UINTN Count;
  CHAR16 *Words[OSKCTL_MAX_WORDS];
  CHAR16 Line[OSKCTL_LINE_LENGTH];  // the split copy of LoadOptions, when used
} OSKCTL_ARGUMENTS;

typedef struct {
  EFI_STATUS Status;
  const CHAR16 *Name;
} STATUS_NAME;

#define ERROR_CODE(Code) (EFI_ERROR_BIT | (Code))

static const STATUS_NAME mStatusNames[] = {
    {EFI_SUCCESS, u"EFI_SUCCESS"},
    {ERROR_CODE(1), u"EFI_LOAD_ERROR"},
    {ERROR_CODE(2), u"EFI_INVALID_PARAMETER"},
    {ERROR_CODE(3), u"EFI_UNSUPPORTED"},
    {ERROR_CODE(4), u"EFI_BAD_BUFFER_SIZE"},
    {ERROR_CODE(5), u"EFI_BUFFER_TOO_SMALL"},
    {ERROR_CODE(6), u"EFI_NOT_READY"},
    {ERROR_CODE(7), u"EFI_DEVICE_ERROR"},
    {ERROR_CODE(8), u"EFI_WRITE_PROTECTED"},
    {ERROR_CODE(9), u"EFI_OUT_OF_RESOURCES"},
    {ERROR_CODE(14), u"EFI_NOT_FOUND"},
    {ERROR_CODE(15), u"EFI_ACCESS_DENIED"},
    {ERROR_CODE(18), u"EFI_TIMEOUT"},
    {ERROR_CODE(19), u"EFI_NOT_STARTED"},
    {ERROR_CODE(20), u"EFI_ALREADY_STARTED"},
    {ERROR_CODE(21), u"EFI_ABORTED"},
    {ERROR_CODE(26), u"EFI_SECURITY_VIOLATION"},
    {1, u"EFI_WARN_UNKNOWN_GLYPH"},
};

// The grids of the five layouts: the layout is read back from the size.
typedef struct {
  UINTN Columns;
  UINTN Rows;
  const CHAR16 *Name;
} LAYOUT_GRID;

static const LAYOUT_GRID mLayoutGrids[LAYOUT_COUNT] = {
    {12, 5, u"full keyboard"}, {4, 5, u"numeric pad"}, {10, 4, u"compact"}, {13, 4, u"main block"}, {12, 4, u"symbols"},
};

#define KEY_CELL_WIDTH  32u
#define KEY_CELL_HEIGHT 38u

// Writes a string to the console.
static VOID Print(const CHAR16 *Text) { mSystemTable->ConOut->OutputString(mSystemTable->ConOut, (CHAR16 *)Text); }

// Writes an unsigned number in decimal.
static VOID PrintNumber(UINTN Value) {
  CHAR16 Digits[11];
  UINTN Index = 10;
  Digits[Index] = 0;
  do {
    Digits[--Index] = (CHAR16)(u'0' + Value % 10u);
    Value /= 10u;
  } while (Value != 0);
  Print(&Digits[Index]);
}

// Writes a number in hexadecimal, 8 digits.
static VOID PrintHex(UINTN Value) {
  CHAR16 Digits[11];
  Digits[0] = u'0';
  Digits[1] = u'x';
  for (UINTN Index = 0; Index < 8; Index++) {
    Digits[9 - Index] = u"0123456789ABCDEF"[Value & 0xF];
    Value >>= 4;
  }
  Digits[10] = 0;
  Print(Digits);
}

// Writes a status by its name, or in hexadecimal when it has none here.
static VOID PrintStatus(EFI_STATUS Status) {
  for (UINTN Index = 0; Index < sizeof(mStatusNames) / sizeof(mStatusNames[0]); Index++) {
    if (mStatusNames[Index].Status == Status) {
      Print(mStatusNames[Index].Name);
      return;
    }
  }
  PrintHex(Status);
}

// Begins a report line: "OskCtl <Call>: <STATUS>"; details may follow.
static VOID BeginReport(const CHAR16 *Call, EFI_STATUS Status) {
  Print(u"OskCtl ");
  Print(Call);
  Print(u": ");
  PrintStatus(Status);
}

// Prints one call and its status on a line of its own; returns the status.
static EFI_STATUS Report(const CHAR16 *Call, EFI_STATUS Status) {
  BeginReport(Call, Status);
  Print(u"\r\n");
  return Status;
}

// TRUE when the two NUL-terminated strings are equal.
static BOOLEAN SameText(const CHAR16 *A, const CHAR16 *B) {
  while (*A != 0 && *A == *B) {
    A++;
    B++;
  }
  return *A == *B ? TRUE : FALSE;
}

// Reads a decimal number that fills the whole word; FALSE for anything else.
static BOOLEAN ParseNumber(const CHAR16 *Word, UINTN *Value) {
  UINTN Result = 0;
  if (Word == NULL || *Word == 0) {
    return FALSE;
  }
  for (; *Word != 0; Word++) {
    if (*Word < u'0' || *Word > u'9' || Result > (0xFFFFFFFFu - 9u) / 10u) {
      return FALSE;
    }
    Result = Result * 10u + (UINTN)(*Word - u'0');
  }
  *Value = Result;
  return TRUE;
}

// Splits LoadOptions (the command line as the loader gave it) into words at
// spaces and tabs: the way when no Shell parameters are installed.
static VOID SplitLoadOptions(const EFI_LOADED_IMAGE_PROTOCOL *Image, OSKCTL_ARGUMENTS *Arguments) {
  const CHAR16 *Options = (const CHAR16 *)Image->LoadOptions;
  UINTN Length = Options == NULL ? 0 : Image->LoadOptionsSize / sizeof(CHAR16);
  if (Length > OSKCTL_LINE_LENGTH - 1) {
    Length = OSKCTL_LINE_LENGTH - 1;
  }
  BOOLEAN InWord = FALSE;
  for (UINTN Index = 0; Index < Length && Options[Index] != 0; Index++) {
    CHAR16 Character = Options[Index];
    BOOLEAN Space = (Character == u' ' || Character == u'\t') ? TRUE : FALSE;
    Arguments->Line[Index] = Space ? 0 : Character;
    if (!Space && !InWord && Arguments->Count < OSKCTL_MAX_WORDS) {
      Arguments->Words[Arguments->Count++] = &Arguments->Line[Index];
    }
    InWord = !Space;
  }
}

// Fills Arguments from the Shell's parameters on the image handle, or from
// LoadOptions when the application was not started by the Shell.
static VOID ReadArguments(EFI_HANDLE ImageHandle, OSKCTL_ARGUMENTS *Arguments) {
  for (UINTN Index = 0; Index < OSKCTL_LINE_LENGTH; Index++) {
    Arguments->Line[Index] = 0;
  }
  Arguments->Count = 0;
  EFI_SHELL_PARAMETERS_PROTOCOL *Shell = NULL;
  if (!EFI_ERROR(mBootServices->HandleProtocol(ImageHandle, &mShellParametersGuid, (VOID **)&Shell)) && Shell != NULL) {
    for (UINTN Index = 0; Index < Shell->Argc && Index < OSKCTL_MAX_WORDS; Index++) {
      Arguments->Words[Arguments->Count++] = Shell->Argv[Index];
    }
    return;
  }
  EFI_LOADED_IMAGE_PROTOCOL *Image = NULL;
  if (!EFI_ERROR(mBootServices->HandleProtocol(ImageHandle, &mLoadedImageGuid, (VOID **)&Image)) && Image != NULL) {
    SplitLoadOptions(Image, Arguments);
  }
}

// The word at Index, or NULL past the end.
static const CHAR16 *Word(const OSKCTL_ARGUMENTS *Arguments, UINTN Index) {
  return Index < Arguments->Count ? Arguments->Words[Index] : NULL;
}

// "show": hands over the pointer device and the graphics output, initializes
// and shows.
static EFI_STATUS CommandShow(OSK *Osk) {
  POINTER_DEVICE_PROTOCOL *PointerDevice = NULL;
  EFI_STATUS Status = Report(u"LocateProtocol(POINTER_DEVICE_PROTOCOL)",
                             mBootServices->LocateProtocol(&gPointerDeviceProtocolGuid, NULL, (VOID **)&PointerDevice));
  if (!EFI_ERROR(Status)) {
    Report(u"SetPointerDevice", Osk->SetPointerDevice(Osk, PointerDevice));
  } else {
    Print(u"OskCtl: no pointer device; the platform installs POINTER_DEVICE_PROTOCOL first\r\n");
  }
  EFI_GRAPHICS_OUTPUT_PROTOCOL *GraphicsOutput = NULL;
  Status = Report(u"LocateProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL)",
                  mBootServices->LocateProtocol(&mGraphicsOutputGuid, NULL, (VOID **)&GraphicsOutput));
  if (!EFI_ERROR(Status)) {
    // FALSE: the driver saves and restores the screen under the keyboard.
    Report(u"SetGraphicsOutput", Osk->SetGraphicsOutput(Osk, GraphicsOutput, FALSE));
  }
  Status = Report(u"InitializeKeyboard", Osk->InitializeKeyboard(Osk));
  if (EFI_ERROR(Status)) {
    return Status;
  }
  return Report(u"ShowKeyboard", Osk->ShowKeyboard(Osk));
}

// Prints the grid and the layout that the keyboard size stands for.
static VOID PrintLayout(UINTN Width, UINTN Height) {
  if (Width != 0 && Height != 0 && Width % KEY_CELL_WIDTH == 0 && Height % KEY_CELL_HEIGHT == 0) {
    for (UINTN Layout = 0; Layout < LAYOUT_COUNT; Layout++) {
      if (mLayoutGrids[Layout].Columns == Width / KEY_CELL_WIDTH &&
          mLayoutGrids[Layout].Rows == Height / KEY_CELL_HEIGHT) {
        Print(u"OskCtl layout (from the size): ");
        PrintNumber(Layout);
        Print(u", ");
        Print(mLayoutGrids[Layout].Name);
        Print(u", ");
        PrintNumber(mLayoutGrids[Layout].Columns);
        Print(u" x ");
        PrintNumber(mLayoutGrids[Layout].Rows);
        Print(u" cells\r\n");
        return;
      }
    }
  }
  Print(u"OskCtl layout (from the size): not readable\r\n");
}

// Prints the size and memory type of the loaded image that holds Address
// (a function of the driver): what the driver keeps resident.
static VOID PrintDriverImage(UINTN Address) {
  UINTN Count = 0;
  EFI_HANDLE *Handles = NULL;
  EFI_STATUS Status = mBootServices->LocateHandleBuffer(ByProtocol, &mLoadedImageGuid, NULL, &Count, &Handles);
  EFI_LOADED_IMAGE_PROTOCOL *Found = NULL;
  for (UINTN Index = 0; !EFI_ERROR(Status) && Index < Count && Found == NULL; Index++) {
    EFI_LOADED_IMAGE_PROTOCOL *Image = NULL;
    if (EFI_ERROR(mBootServices->HandleProtocol(Handles[Index], &mLoadedImageGuid, (VOID **)&Image))) {
      continue;
    }
    UINTN Base = (UINTN)Image->ImageBase;
    if (Address >= Base && Address - Base < Image->ImageSize) {
      Found = Image;
    }
  }
  if (Handles != NULL) {
    mBootServices->FreePool(Handles);
  }
  BeginReport(u"driver image", Found != NULL ? EFI_SUCCESS : EFI_NOT_FOUND);
  if (Found != NULL) {
    Print(u", ");
    PrintNumber((UINTN)Found->ImageSize);  // an IA32 image is far below 4 GiB
    Print(Found->ImageCodeType == EfiRuntimeServicesCode ? u" bytes of runtime services code"
                                                         : u" bytes, not runtime services code");
  }
  Print(u"\r\n");
}

// "status": shown or hidden, position, size, the layout read from the size,
// and the driver's resident image.
static EFI_STATUS CommandStatus(OSK *Osk) {
  Print(u"OskCtl KeyboardShown: ");
  Print(Osk->KeyboardShown ? u"TRUE\r\n" : u"FALSE\r\n");
  UINTN X = 0;
  UINTN Y = 0;
  EFI_STATUS Status = Osk->GetKeyboardPosition(Osk, FALSE, &Y, &X);
  BeginReport(u"GetKeyboardPosition", Status);
  Print(u", X ");
  PrintNumber(X);
  Print(u", Y ");
  PrintNumber(Y);
  Print(u"\r\n");
  X = 0;
  Y = 0;
  BeginReport(u"GetKeyboardPosition(default)", Osk->GetKeyboardPosition(Osk, TRUE, &Y, &X));
  Print(u", X ");
  PrintNumber(X);
  Print(u", Y ");
  PrintNumber(Y);
  Print(u"\r\n");
  UINTN Width = 0;
  UINTN Height = 0;
  EFI_STATUS SizeStatus = Osk->GetKeyboardSize(Osk, &Width, &Height);
  BeginReport(u"GetKeyboardSize", SizeStatus);
  Print(u", ");
  PrintNumber(Width);
  Print(u" x ");
  PrintNumber(Height);
  Print(u"\r\n");
  PrintLayout(Width, Height);
  PrintDriverImage((UINTN)Osk->InitializeKeyboard);
  return EFI_ERROR(Status) ? Status : SizeStatus;
}

// Prints how the application is used.
static EFI_STATUS Usage(VOID) {
  Print(u"usage: OskCtl.efi show | hide | stop | layout N | move X Y | status\r\n");
  return EFI_INVALID_PARAMETER;
}

// Runs the command of the words on the located protocol; its status.
static EFI_STATUS RunCommand(OSK *Osk, const OSKCTL_ARGUMENTS *Arguments) {
  const CHAR16 *Command = Word(Arguments, 1);
  UINTN First = 0;
  UINTN Second = 0;
  if (SameText(Command, u"show") && Arguments->Count == 2) {
    return CommandShow(Osk);
  }
  if (SameText(Command, u"hide") && Arguments->Count == 2) {
    return Report(u"HideKeyboard", Osk->HideKeyboard(Osk));
  }
  if (SameText(Command, u"stop") && Arguments->Count == 2) {
    return Report(u"StopKeyboard", Osk->StopKeyboard(Osk));
  }
  if (SameText(Command, u"layout") && Arguments->Count == 3 && ParseNumber(Word(Arguments, 2), &First)) {
    return Report(u"SetLayout", Osk->SetLayout(Osk, First));
  }
  if (SameText(Command, u"move") && Arguments->Count == 4 && ParseNumber(Word(Arguments, 2), &First) &&
      ParseNumber(Word(Arguments, 3), &Second)) {
    // The vertical coordinate comes first.
    return Report(u"SetKeyboardPosition", Osk->SetKeyboardPosition(Osk, FALSE, Second, First));
  }
  if (SameText(Command, u"status") && Arguments->Count == 2) {
    return CommandStatus(Osk);
  }
  return Usage();
}

// The image's entry point: the command's last status is the exit status.
EFI_STATUS EFIAPI OskCtlEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  mSystemTable = SystemTable;
  mBootServices = SystemTable->BootServices;
  OSKCTL_ARGUMENTS Arguments;
  ReadArguments(ImageHandle, &Arguments);
  if (Word(&Arguments, 1) == NULL) {
    return Usage();
  }
  OSK *Osk = NULL;
  EFI_STATUS Status = Report(u"LocateProtocol(ON_SCREEN_KEYBOARD_PROTOCOL)",
                             mBootServices->LocateProtocol(&gOnScreenKeyboardProtocolGuid, NULL, (VOID **)&Osk));
  if (EFI_ERROR(Status)) {
    Print(u"OskCtl: the driver is not loaded (load OnScreenKeyboard.efi first)\r\n");
    return Status;
  }
  return RunCommand(Osk, &Arguments);
}
