// The console input: one record serving EFI_SIMPLE_TEXT_INPUT_PROTOCOL,
// EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL and KEY_RECORD_PROTOCOL, its key ring,
// and the scan-code translation that feeds it.
#pragma once

#include "KeyRecord.h"
#include "Uefi.h"

struct ON_SCREEN_KEYBOARD_PRIVATE;

#define KEY_RING_SLOTS 16u
#define KEY_RING_BYTES (KEY_RING_SLOTS * sizeof(VIRTUAL_KEY_RECORD))

struct VIRTUAL_CONIN_PRIVATE {
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL TextIn;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL TextInEx;
  KEY_RECORD_PROTOCOL KeyRecord;
  VIRTUAL_KEY_RECORD CurrentKey;  // its KeyState is the live modifier and lock state
  EFI_HANDLE ConInHandle;         // NULL while the console input is not installed
  VIRTUAL_KEY_RECORD *RingHead;
  VIRTUAL_KEY_RECORD *RingTail;
  VIRTUAL_KEY_RECORD *RingStart;
  VIRTUAL_KEY_RECORD *RingEnd;
  ON_SCREEN_KEYBOARD_PRIVATE *Keyboard;
  EFI_EVENT ShiftReleaseTimer;
  EFI_EVENT AltReleaseTimer;
  EFI_EVENT CtrlReleaseTimer;
};
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, TextIn) == 0, "console-input record layout");
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, TextInEx) == 12, "console-input record layout");
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, KeyRecord) == 36, "console-input record layout");
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, CurrentKey) == 60, "console-input record layout");
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, ConInHandle) == 80, "console-input record layout");
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, RingHead) == 84, "console-input record layout");
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, Keyboard) == 100, "console-input record layout");
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, CtrlReleaseTimer) == 112, "console-input record layout");
static_assert(KEY_RING_BYTES == 320, "the ring holds 16 records");

extern VIRTUAL_CONIN_PRIVATE mVirtualConIn;

// Installation (console-input record).
EFI_STATUS InstallVirtualConIn(ON_SCREEN_KEYBOARD_PRIVATE *Keyboard);
EFI_STATUS UninstallVirtualConIn(VOID);

// The single entry of the key path: one PS/2 set-1 byte, no result.
VOID SubmitScanCode(UINT8 Code);
BOOLEAN TranslateScanCode(UINT8 Code);
// The single definition of a letter key: 0x10-0x19, 0x1E-0x26, 0x2C-0x32.
BOOLEAN IsLetterScanCode(UINT8 MakeCode);

// Key ring.
VOID EnqueueKeyRecord(VIRTUAL_KEY_RECORD *Record);
EFI_STATUS DequeueKeyRecord(VOID *Buffer, UINT8 Size);

// Key notifications: runs the registrations that match Keystroke.
VOID DispatchKeyNotify(EFI_KEY_DATA *Keystroke);

// Function, arrow and editing keys: make code, UEFI scan code, EFI_KEY value.
struct EXTENDED_KEY_ENTRY {
  UINT8 MakeCode;
  UINT8 ScanCode;
  UINT8 EfiKey;
};
static_assert(sizeof(EXTENDED_KEY_ENTRY) == 3, "extended key entries are three bytes");
#define EXTENDED_KEY_COUNT 22u
// 22 entries and an end entry of 0xFF bytes.
extern const EXTENDED_KEY_ENTRY mExtendedKeys[EXTENDED_KEY_COUNT + 1];
