// PS/2 scan-code set 1, the currency of the key path: the make codes that the
// driver treats by name, the letter test and the entry that takes one byte.
// Break code = make code + SCAN_CODE_BREAK.
#pragma once

#include "Uefi.h"

#define SCAN_CODE_ESC        0x01
#define SCAN_CODE_BACKSPACE  0x0E
#define SCAN_CODE_ENTER      0x1C
#define SCAN_CODE_CTRL       0x1D
#define SCAN_CODE_LEFT_SHIFT 0x2A
#define SCAN_CODE_ALT        0x38
#define SCAN_CODE_SPACE      0x39
#define SCAN_CODE_CAPS_LOCK  0x3A
#define SCAN_CODE_BREAK      0x80

VOID SubmitScanCode(UINT8 Code);
BOOLEAN IsLetterScanCode(UINT8 MakeCode);
