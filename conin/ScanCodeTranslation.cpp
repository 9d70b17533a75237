// Scan-code translation. Not built yet.
#include "conin/VirtualConIn.h"

const EXTENDED_KEY_ENTRY mExtendedKeys[EXTENDED_KEY_COUNT + 1] = {{0xFF, 0xFF, 0xFF}};

VOID SubmitScanCode(UINT8 Code) { (VOID) Code; }

BOOLEAN TranslateScanCode(UINT8 Code) {
  (VOID) Code;
  return TRUE;
}

BOOLEAN IsLetterScanCode(UINT8 MakeCode) {
  return (MakeCode >= 0x10 && MakeCode <= 0x19) || (MakeCode >= 0x1E && MakeCode <= 0x26) ||
         (MakeCode >= 0x2C && MakeCode <= 0x32);
}
