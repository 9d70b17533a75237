// The rig's debug console writer and small helpers.
#include "Rig.h"

// Formats text and numbers one byte at a time onto the debug console port, and holds the firmware
// pointers shared by the image that links it. RigPrint walks a format and passes strings to
// RigPutString and numbers to RigPutNumber; a status goes through RigStatusName first. Printing
// uses port output alone, so it works even before RigKeepTables has run, while gRigST and gRigBS
// stay null until then.
EFI_SYSTEM_TABLE *gRigST;
EFI_BOOT_SERVICES *gRigBS;
EFI_HANDLE gRigImageHandle;

// Keeps the tables of the running image.
VOID RigKeepTables(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  gRigImageHandle = ImageHandle;
  gRigST = SystemTable;
  // SystemTable is dereferenced here, so it must not be NULL.
  gRigBS = SystemTable->BootServices;
}

// Writes one NUL-terminated ASCII string to the debug console.
STATIC VOID RigPutString(const CHAR8 *String) {
  if (String == NULL) {
    String = "(null)";
  }
  while (*String != '\0') {
    RigOutByte(RIG_DEBUG_CONSOLE_PORT, static_cast<UINT8>(*String++));
  }
}

// Writes a number in the given base (10 or 16; hex with 0x and 8 digits).
STATIC VOID RigPutNumber(UINTN Value, UINTN Base) {
  CHAR8 Digits[16];
  UINTN Count = 0;
  if (Base == 16) {
    RigPutString("0x");
    for (UINTN Shift = 0; Shift < 8; Shift++) {
      // Digits are stored lowest first and written backwards below: 0x2F is stored as F, 2 and six
      // zeros, and prints as 0x0000002F.
      Digits[Count++] = "0123456789ABCDEF"[Value & 0xF];
      Value >>= 4;
    }
  } else {
    // The body runs before the test so that 0 still prints one digit.
    do {
      Digits[Count++] = static_cast<CHAR8>('0' + Value % 10);
      Value /= 10;
    } while (Value != 0);
  }
  while (Count != 0) {
    RigOutByte(RIG_DEBUG_CONSOLE_PORT, static_cast<UINT8>(Digits[--Count]));
  }
}

const CHAR8 *RigStatusName(EFI_STATUS Status) {
  switch (Status) {
    case EFI_SUCCESS: return "EFI_SUCCESS";
    case EFI_LOAD_ERROR: return "EFI_LOAD_ERROR";
    case EFI_INVALID_PARAMETER: return "EFI_INVALID_PARAMETER";
    case EFI_UNSUPPORTED: return "EFI_UNSUPPORTED";
    case EFI_BUFFER_TOO_SMALL: return "EFI_BUFFER_TOO_SMALL";
    case EFI_NOT_READY: return "EFI_NOT_READY";
    case EFI_DEVICE_ERROR: return "EFI_DEVICE_ERROR";
    case EFI_OUT_OF_RESOURCES: return "EFI_OUT_OF_RESOURCES";
    case EFI_NOT_FOUND: return "EFI_NOT_FOUND";
    case EFI_ACCESS_DENIED: return "EFI_ACCESS_DENIED";
    case EFI_TIMEOUT: return "EFI_TIMEOUT";
    case EFI_ALREADY_STARTED: return "EFI_ALREADY_STARTED";
    case EFI_ABORTED: return "EFI_ABORTED";
    // NULL tells RigPrint to fall back to hex for %r.
    default: return NULL;
  }
}

VOID RigPrint(const CHAR8 *Format, ...) {
  __builtin_va_list Args;
  __builtin_va_start(Args, Format);
  for (const CHAR8 *P = Format; *P != '\0'; P++) {
    // A lone % at the end of the format is printed as it is, so the step past % below cannot land
    // on the terminator.
    if (*P != '%' || P[1] == '\0') {
      RigOutByte(RIG_DEBUG_CONSOLE_PORT, static_cast<UINT8>(*P));
      continue;
    }
    P++;
    switch (*P) {
      case 'a': RigPutString(__builtin_va_arg(Args, const CHAR8 *)); break;
      case 's': {
        const CHAR16 *Wide = __builtin_va_arg(Args, const CHAR16 *);
        // A NULL wide string prints nothing, whereas %a prints (null).
        while (Wide != NULL && *Wide != 0) {
          RigOutByte(RIG_DEBUG_CONSOLE_PORT, static_cast<UINT8>(*Wide++));
        }
        break;
      }
      // The argument is read as a full UINTN, so callers must cast narrower values.
      case 'u': RigPutNumber(__builtin_va_arg(Args, UINTN), 10); break;
      case 'x': RigPutNumber(__builtin_va_arg(Args, UINTN), 16); break;
      case 'r': {
        EFI_STATUS Status = __builtin_va_arg(Args, EFI_STATUS);
        const CHAR8 *Name = RigStatusName(Status);
        if (Name != NULL) {
          RigPutString(Name);
        } else {
          RigPutNumber(Status, 16);
        }
        break;
      }
      // Covers %% and also unknown directives, which print their letter and consume no argument.
      default: RigOutByte(RIG_DEBUG_CONSOLE_PORT, static_cast<UINT8>(*P)); break;
    }
  }
  __builtin_va_end(Args);
}

UINTN RigStrLen(const CHAR8 *String) {
  UINTN Length = 0;
  while (String[Length] != '\0') {
    Length++;
  }
  return Length;
}

BOOLEAN RigStrEq(const CHAR8 *A, const CHAR8 *B) {
  while (*A != '\0' && *A == *B) {
    A++;
    B++;
  }
  // The loop stops at the first difference or at the end of A, so "ab" against "abc" compares the
  // terminator with c and gives FALSE.
  return *A == *B ? TRUE : FALSE;
}

VOID RigZero(VOID *Buffer, UINTN Size) {
  UINT8 *Bytes = static_cast<UINT8 *>(Buffer);
  for (UINTN Index = 0; Index < Size; Index++) {
    Bytes[Index] = 0;
  }
}
