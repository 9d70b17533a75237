// VIRTUAL_KEY_RECORD and KEY_RECORD_PROTOCOL: the driver's own key-input
// interface, laid out like EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL, whose read hands
// out the whole 20-byte record.
#pragma once

#include "UefiBaseTypes.h"

// clang-format off
#define KEY_RECORD_PROTOCOL_GUID \
  { 0x0adfb62d, 0xff74, 0x484c, { 0x89, 0x44, 0xf8, 0x5c, 0x4b, 0xea, 0x87, 0xa8 } }
// clang-format on

OSK_EXTERN_C EFI_GUID gKeyRecordProtocolGuid;

typedef struct VIRTUAL_KEY_RECORD {
  EFI_KEY_DATA KeyData;
  UINT32 EfiKey;      // physical key position, an EFI_KEY value
  UINT8 ReadMarkA;    // 1 in every record taken from the ring
  UINT8 RawScanCode;  // the set-1 byte that produced the record
  UINT8 ReadMarkB;    // same rule as ReadMarkA
  UINT8 Reserved;
} VIRTUAL_KEY_RECORD;
OSK_STATIC_ASSERT(sizeof(VIRTUAL_KEY_RECORD) == 20, "VIRTUAL_KEY_RECORD is 20 bytes");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(VIRTUAL_KEY_RECORD, KeyData) == 0, "VIRTUAL_KEY_RECORD layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(VIRTUAL_KEY_RECORD, KeyData.Key.ScanCode) == 0, "VIRTUAL_KEY_RECORD layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(VIRTUAL_KEY_RECORD, KeyData.Key.UnicodeChar) == 2, "VIRTUAL_KEY_RECORD layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(VIRTUAL_KEY_RECORD, KeyData.KeyState.KeyShiftState) == 4, "VIRTUAL_KEY_RECORD layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(VIRTUAL_KEY_RECORD, KeyData.KeyState.KeyToggleState) == 8, "VIRTUAL_KEY_RECORD layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(VIRTUAL_KEY_RECORD, EfiKey) == 12, "VIRTUAL_KEY_RECORD layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(VIRTUAL_KEY_RECORD, ReadMarkA) == 16, "VIRTUAL_KEY_RECORD layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(VIRTUAL_KEY_RECORD, RawScanCode) == 17, "VIRTUAL_KEY_RECORD layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(VIRTUAL_KEY_RECORD, ReadMarkB) == 18, "VIRTUAL_KEY_RECORD layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(VIRTUAL_KEY_RECORD, Reserved) == 19, "VIRTUAL_KEY_RECORD layout");

typedef struct KEY_RECORD_PROTOCOL KEY_RECORD_PROTOCOL;

// Not formatted: the members keep their arguments beside their names.
// clang-format off
struct KEY_RECORD_PROTOCOL {
  EFI_STATUS(EFIAPI *Reset)(KEY_RECORD_PROTOCOL *This, BOOLEAN ExtendedVerification);
  EFI_STATUS(EFIAPI *ReadKeyRecord)(KEY_RECORD_PROTOCOL *This, VIRTUAL_KEY_RECORD *Record);
  EFI_EVENT WaitForKeyRecord;
  EFI_STATUS(EFIAPI *SetState)(KEY_RECORD_PROTOCOL *This, EFI_KEY_TOGGLE_STATE *KeyToggleState);
  EFI_STATUS(EFIAPI *RegisterKeyNotify)(KEY_RECORD_PROTOCOL *This, EFI_KEY_DATA *KeyData,
                                        EFI_KEY_NOTIFY_FUNCTION KeyNotificationFunction, VOID **NotifyHandle);
  EFI_STATUS(EFIAPI *UnregisterKeyNotify)(KEY_RECORD_PROTOCOL *This, VOID *NotificationHandle);
};
// clang-format on
OSK_STATIC_ASSERT(sizeof(KEY_RECORD_PROTOCOL) == 24, "KEY_RECORD_PROTOCOL has six slots");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(KEY_RECORD_PROTOCOL, ReadKeyRecord) == 4, "KEY_RECORD_PROTOCOL layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(KEY_RECORD_PROTOCOL, WaitForKeyRecord) == 8, "KEY_RECORD_PROTOCOL layout");
