// The console input: one record serving EFI_SIMPLE_TEXT_INPUT_PROTOCOL,
// EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL and KEY_RECORD_PROTOCOL, its key ring,
// and the scan-code translation that feeds it.
#pragma once

#include "KeyRecord.h"
#include "PlatformServices.h"
#include "Uefi.h"
#include "conin/ScanCodes.h"
#include "core/ModuleGlobals.h"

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
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, RingTail) == 88, "console-input record layout");
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, RingStart) == 92, "console-input record layout");
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, RingEnd) == 96, "console-input record layout");
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, Keyboard) == 100, "console-input record layout");
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, ShiftReleaseTimer) == 104, "console-input record layout");
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, AltReleaseTimer) == 108, "console-input record layout");
static_assert(offsetof(VIRTUAL_CONIN_PRIVATE, CtrlReleaseTimer) == 112, "console-input record layout");
static_assert(KEY_RING_BYTES == 320, "the ring holds 16 records");

// Either Shift key in KeyShiftState.
#define SHIFT_STATE_SHIFT_BITS (EFI_RIGHT_SHIFT_PRESSED | EFI_LEFT_SHIFT_PRESSED)

// Installation (console-input record).
EFI_STATUS InstallVirtualConIn(ON_SCREEN_KEYBOARD_PRIVATE *Keyboard);
EFI_STATUS UninstallVirtualConIn(VOID);

BOOLEAN TranslateScanCode(UINT8 Code);

// Key ring.
VOID EnqueueKeyRecord(VIRTUAL_KEY_RECORD *Record);
EFI_STATUS DequeueKeyRecord(VOID *Buffer, UINT8 Size);
EFI_STATUS ReadPartialKeyStroke(EFI_KEY_DATA *KeyData);

// Members of the three interfaces; none of them looks at This.
EFI_STATUS EFIAPI VirtualConInReset(EFI_SIMPLE_TEXT_INPUT_PROTOCOL *This, BOOLEAN ExtendedVerification);
EFI_STATUS EFIAPI VirtualConInResetEx(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, BOOLEAN ExtendedVerification);
EFI_STATUS EFIAPI VirtualConInReadKeyStroke(EFI_SIMPLE_TEXT_INPUT_PROTOCOL *This, EFI_INPUT_KEY *Key);
EFI_STATUS EFIAPI VirtualConInReadKeyStrokeEx(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, EFI_KEY_DATA *KeyData);
EFI_STATUS EFIAPI VirtualConInReadKeyRecord(KEY_RECORD_PROTOCOL *This, VIRTUAL_KEY_RECORD *Record);
VOID EFIAPI VirtualConInWaitForKey(EFI_EVENT Event, VOID *Context);
EFI_STATUS EFIAPI VirtualConInSetState(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, EFI_KEY_TOGGLE_STATE *KeyToggleState);
EFI_STATUS EFIAPI VirtualConInRegisterKeyNotify(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, EFI_KEY_DATA *KeyData,
                                                EFI_KEY_NOTIFY_FUNCTION KeyNotificationFunction, VOID **NotifyHandle);
EFI_STATUS EFIAPI VirtualConInUnregisterKeyNotify(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, VOID *NotificationHandle);

// Key notifications: one registration, in registration order.
struct KEY_NOTIFY_ENTRY {
  KEY_NOTIFY_ENTRY *Next;
  KEY_NOTIFY_ENTRY *Prev;
  EFI_KEY_DATA KeyData;
  EFI_KEY_NOTIFY_FUNCTION NotifyFn;
};
static_assert(offsetof(KEY_NOTIFY_ENTRY, KeyData) == 8, "KEY_NOTIFY_ENTRY layout");
static_assert(offsetof(KEY_NOTIFY_ENTRY, NotifyFn) == 20, "KEY_NOTIFY_ENTRY layout");
// Drops every registration, as each installation does.
VOID EmptyKeyNotifyList(VOID);

VOID DispatchKeyNotify(EFI_KEY_DATA *Keystroke);

// Function, arrow and editing keys: make code, UEFI scan code, EFI_KEY value.
struct EXTENDED_KEY_ENTRY {
  UINT8 MakeCode;
  UINT8 ScanCode;
  UINT8 EfiKey;
};
static_assert(sizeof(EXTENDED_KEY_ENTRY) == 3, "extended key entries are three bytes");
#define EXTENDED_KEY_COUNT 22u
#define EXTENDED_KEY_END   0xFF
// 22 entries and an end entry of 0xFF bytes.
extern const EXTENDED_KEY_ENTRY mExtendedKeys[EXTENDED_KEY_COUNT + 1];

// Main block, indexed by make code 0x00 to 0x39: characters and EFI_KEY values.
#define MAIN_BLOCK_CODES 0x3Au
extern const UINT8 mScanCodeToUnshifted[MAIN_BLOCK_CODES];
extern const UINT8 mScanCodeToShifted[MAIN_BLOCK_CODES];
extern const UINT8 mScanCodeToEfiKey[MAIN_BLOCK_CODES];

// Keypad, indexed by make code minus 0x47 (0x47 to 0x53).
#define KEYPAD_FIRST_CODE 0x47u
#define KEYPAD_CODES      13u
extern const UINT8 mKeypadCharacters[KEYPAD_CODES];
extern const UINT8 mKeypadEfiKeys[KEYPAD_CODES];
