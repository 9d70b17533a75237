// Scan-code translation: one PS/2 set-1 byte at a time into the live
// modifier and lock state and the key records of the ring.
#include "UefiGlobals.h"
#include "conin/VirtualConIn.h"
#include "pointer/Pointer.h"

// Codes 0x01, 0x1D, 0x2A and 0x38 are taken before the main-block tables are
// read; their entries are 0.
const UINT8 mScanCodeToUnshifted[MAIN_BLOCK_CODES] = {
    // 0x00
    0, 0, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 0x08, 0x09,
    // 0x10
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', 0x0D, 0, 'a', 's',
    // 0x20
    'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 0, '\\', 'z', 'x', 'c', 'v',
    // 0x30
    'b', 'n', 'm', ',', '.', '/', 0, '*', 0, ' '};

const UINT8 mScanCodeToShifted[MAIN_BLOCK_CODES] = {
    // 0x00
    0, 0, '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '+', 0x08, 0x09,
    // 0x10
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '{', '}', 0x0D, 0, 'A', 'S',
    // 0x20
    'D', 'F', 'G', 'H', 'J', 'K', 'L', ':', '"', '~', 0, '|', 'Z', 'X', 'C', 'V',
    // 0x30
    'B', 'N', 'M', '<', '>', '?', 0, '*', 0, ' '};

const UINT8 mScanCodeToEfiKey[MAIN_BLOCK_CODES] = {
    // 0x00
    0, 0, EfiKeyE1, EfiKeyE2, EfiKeyE3, EfiKeyE4, EfiKeyE5, EfiKeyE6, EfiKeyE7, EfiKeyE8, EfiKeyE9, EfiKeyE10,
    EfiKeyE11, EfiKeyE12, EfiKeyBackSpace, EfiKeyTab,
    // 0x10
    EfiKeyD1, EfiKeyD2, EfiKeyD3, EfiKeyD4, EfiKeyD5, EfiKeyD6, EfiKeyD7, EfiKeyD8, EfiKeyD9, EfiKeyD10, EfiKeyD11,
    EfiKeyD12, EfiKeyEnter, 0, EfiKeyC1, EfiKeyC2,
    // 0x20
    EfiKeyC3, EfiKeyC4, EfiKeyC5, EfiKeyC6, EfiKeyC7, EfiKeyC8, EfiKeyC9, EfiKeyC10, EfiKeyC11, EfiKeyE0, 0, EfiKeyD13,
    EfiKeyB1, EfiKeyB2, EfiKeyB3, EfiKeyB4,
    // 0x30
    EfiKeyB5, EfiKeyB6, EfiKeyB7, EfiKeyB8, EfiKeyB9, EfiKeyB10, EfiKeyRShift, 0, 0, EfiKeySpaceBar};

// 0x47 to 0x53.
const UINT8 mKeypadCharacters[KEYPAD_CODES] = {'7', '8', '9', '-', '4', '5', '6', '+', '1', '2', '3', '0', '.'};
const UINT8 mKeypadEfiKeys[KEYPAD_CODES] = {EfiKeySeven, EfiKeyEight, EfiKeyNine,  EfiKeyMinus, EfiKeyFour,
                                            EfiKeyFive,  EfiKeySix,   EfiKeyPlus,  EfiKeyOne,   EfiKeyTwo,
                                            EfiKeyThree, EfiKeyZero,  EfiKeyPeriod};

const EXTENDED_KEY_ENTRY mExtendedKeys[EXTENDED_KEY_COUNT + 1] = {
    {0x3B, SCAN_F1, EfiKeyF1},
    {0x3C, SCAN_F2, EfiKeyF2},
    {0x3D, SCAN_F3, EfiKeyF3},
    {0x3E, SCAN_F4, EfiKeyF4},
    {0x3F, SCAN_F5, EfiKeyF5},
    {0x40, SCAN_F6, EfiKeyF6},
    {0x41, SCAN_F7, EfiKeyF7},
    {0x42, SCAN_F8, EfiKeyF8},
    {0x43, SCAN_F9, EfiKeyF9},
    {0x44, SCAN_F10, EfiKeyF10},
    {0x57, SCAN_F11, EfiKeyF11},
    {0x58, SCAN_F12, EfiKeyF12},
    {0x47, SCAN_HOME, EfiKeyHome},
    {0x48, SCAN_UP, EfiKeyUpArrow},
    {0x49, SCAN_PAGE_UP, EfiKeyPgUp},
    {0x4B, SCAN_LEFT, EfiKeyLeftArrow},
    {0x4D, SCAN_RIGHT, EfiKeyRightArrow},
    {0x4F, SCAN_END, EfiKeyEnd},
    {0x50, SCAN_DOWN, EfiKeyDownArrow},
    {0x51, SCAN_PAGE_DOWN, EfiKeyPgDn},
    {0x52, SCAN_INSERT, EfiKeyIns},
    {0x53, SCAN_DELETE, EfiKeyDel},
    {EXTENDED_KEY_END, EXTENDED_KEY_END, EXTENDED_KEY_END}};

static_assert(sizeof(mScanCodeToUnshifted) == 0x3A, "main block covers 0x00 to 0x39");
static_assert(sizeof(mScanCodeToShifted) == 0x3A, "main block covers 0x00 to 0x39");
static_assert(sizeof(mScanCodeToEfiKey) == 0x3A, "main block covers 0x00 to 0x39");
static_assert(sizeof(mKeypadCharacters) == 13 && sizeof(mKeypadEfiKeys) == 13, "keypad covers 0x47 to 0x53");
static_assert(sizeof(mExtendedKeys) == 23 * 3, "22 extended keys and the end entry");

// Queues CurrentKey, whose key is set, as the key at position EfiKey.
STATIC VOID QueueCurrentKey(UINT32 EfiKey) {
  mVirtualConIn.CurrentKey.EfiKey = EfiKey;
  EnqueueKeyRecord(&mVirtualConIn.CurrentKey);
}

// Updates the live state and CurrentKey for one byte and queues the key it
// makes, if any. FALSE for a Shift, Ctrl or Alt make or break.
BOOLEAN TranslateScanCode(UINT8 Code) {
  VIRTUAL_KEY_RECORD *Current = &mVirtualConIn.CurrentKey;
  UINT32 *ShiftState = &Current->KeyData.KeyState.KeyShiftState;
  Current->KeyData.Key.ScanCode = 0;
  Current->KeyData.Key.UnicodeChar = 0;
  Current->RawScanCode = Code;

  switch (Code) {
    case SCAN_CODE_LEFT_SHIFT:
      *ShiftState |= EFI_LEFT_SHIFT_PRESSED;
      LatchShiftKey();
      return FALSE;
    case SCAN_CODE_CTRL:
      *ShiftState |= EFI_RIGHT_CONTROL_PRESSED;
      LatchCtrlKey();
      return FALSE;
    case SCAN_CODE_ALT:
      *ShiftState |= EFI_RIGHT_ALT_PRESSED;
      LatchAltKey();
      return FALSE;
    case SCAN_CODE_LEFT_SHIFT | SCAN_CODE_BREAK: *ShiftState &= ~(UINT32)EFI_LEFT_SHIFT_PRESSED; return FALSE;
    case SCAN_CODE_CTRL | SCAN_CODE_BREAK: *ShiftState &= ~(UINT32)EFI_RIGHT_CONTROL_PRESSED; return FALSE;
    case SCAN_CODE_ALT | SCAN_CODE_BREAK: *ShiftState &= ~(UINT32)EFI_RIGHT_ALT_PRESSED; return FALSE;
    case SCAN_CODE_ESC:
      Current->KeyData.Key.ScanCode = SCAN_ESC;
      QueueCurrentKey(EfiKeyEsc);
      return TRUE;
    case SCAN_CODE_CAPS_LOCK:
      Current->KeyData.KeyState.KeyToggleState ^= EFI_CAPS_LOCK_ACTIVE;
      if ((Current->KeyData.KeyState.KeyToggleState & EFI_CAPS_LOCK_ACTIVE) != 0) {
        DrawCapsLockOn();
      } else {
        DrawCapsLockOff();
      }
      QueueCurrentKey(EfiKeyCapsLock);
      return TRUE;
    default: break;
  }

  BOOLEAN Shifted = (*ShiftState & SHIFT_STATE_SHIFT_BITS) != 0;
  if (Code < MAIN_BLOCK_CODES) {
    // CapsLock acts on letters only; with Shift it gives lower case.
    if (IsLetterScanCode(Code) && (Current->KeyData.KeyState.KeyToggleState & EFI_CAPS_LOCK_ACTIVE) != 0) {
      Shifted = !Shifted;
    }
    Current->KeyData.Key.UnicodeChar = Shifted ? mScanCodeToShifted[Code] : mScanCodeToUnshifted[Code];
    QueueCurrentKey(mScanCodeToEfiKey[Code]);
    return TRUE;
  }

  // Shift, not NumLock, turns the arrow and editing keys into the keypad.
  if (Code >= KEYPAD_FIRST_CODE && Code < KEYPAD_FIRST_CODE + KEYPAD_CODES &&
      (Shifted || Code == 0x4A || Code == 0x4E)) {
    Current->KeyData.Key.UnicodeChar = mKeypadCharacters[Code - KEYPAD_FIRST_CODE];
    QueueCurrentKey(mKeypadEfiKeys[Code - KEYPAD_FIRST_CODE]);
    return TRUE;
  }

  for (const EXTENDED_KEY_ENTRY *Entry = mExtendedKeys; Entry->MakeCode != EXTENDED_KEY_END; Entry++) {
    if (Entry->MakeCode == Code) {
      Current->KeyData.Key.ScanCode = Entry->ScanCode;
      QueueCurrentKey(Entry->EfiKey);
      return TRUE;
    }
  }
  return TRUE;
}

// The single entry of the key path. One submission, with its translation,
// notifications and enqueue, runs whole before another starts; one that
// leaves a modifier down is announced as a partial keystroke.
VOID SubmitScanCode(UINT8 Code) {
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  if (!TranslateScanCode(Code) &&
      (mVirtualConIn.CurrentKey.KeyData.KeyState.KeyShiftState & ~EFI_SHIFT_STATE_VALID) != 0) {
    EFI_KEY_DATA Partial;
    gBS->CopyMem(&Partial, &mVirtualConIn.CurrentKey.KeyData, sizeof(Partial));
    Partial.KeyState.KeyToggleState |= EFI_KEY_STATE_EXPOSED;
    DispatchKeyNotify(&Partial);
  }
  gBS->RestoreTPL(OldTpl);
}

// TRUE for the make codes of the 26 letter keys: the one definition that the
// translation, the legends and the show share.
BOOLEAN IsLetterScanCode(UINT8 MakeCode) {
  return (MakeCode >= 0x10 && MakeCode <= 0x19) || (MakeCode >= 0x1E && MakeCode <= 0x26) ||
         (MakeCode >= 0x2C && MakeCode <= 0x32);
}
