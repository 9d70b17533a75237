// The project's own definitions of the standard UEFI types, status codes,
// tables and protocols that the driver and its test firmware use. Written
// from the published UEFI layouts; only what is used is here. The base types
// and the few records that the published headers need come from
// include/UefiBaseTypes.h, which C can include too.
#pragma once
// Not formatted: the protocol members keep their arguments beside their names.
// clang-format off

#include "UefiBaseTypes.h"

// 32-bit Linux aligns 64-bit members to 4 bytes, UEFI to 8: spell it out so
// that the host build and the image agree.
#define EFI_ALIGN64 alignas(8)

#ifndef NULL
// Kept behind the check so that a definition from an earlier header stays. As nullptr it converts
// to object and function pointers alike, which StopTabletReports needs when it passes NULL for
// both the callback and the context.
#define NULL nullptr
#endif

// TRUE when the two GUIDs are the same.
inline bool CompareGuid(const EFI_GUID *A, const EFI_GUID *B) {
  // Compares field by field and stops at the first difference. Both pointers are read without a
  // check, so neither may be null. The text input and text output GUIDs below already part here,
  // 0x387477c1 against 0x387477c2 in Data1.
  if (A->Data1 != B->Data1 || A->Data2 != B->Data2 || A->Data3 != B->Data3) {
    return false;
  }
  // These eight bytes cannot stand in for the whole GUID: the text output, device path and simple
  // file system GUIDs below share them all and differ only in the fields compared above.
  for (int i = 0; i < 8; i++) {
    if (A->Data4[i] != B->Data4[i]) {
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Status codes
// ---------------------------------------------------------------------------
#define EFI_MAX_BIT   ((UINTN)0x80000000u)
// Sets the top bit of a 32-bit status, so EFI_NOT_FOUND is 0x8000000E. The number passed in must
// leave that bit alone.
#define ENCODE_ERROR(c)   ((EFI_STATUS)(EFI_MAX_BIT | (c)))
// Leaves the top bit clear, so EFI_ERROR is false for a warning. A caller that cares about one has
// to compare the status with it directly.
#define ENCODE_WARNING(c) ((EFI_STATUS)(c))
// Reads the status as a signed number, so a set top bit makes it negative: 0x8000000E is an error,
// 0 and 1 are not. This relies on INTN being as wide as the bit in EFI_MAX_BIT, 32 bits here. The
// argument is evaluated once, so a call can stand inside, as IsTablet does.
#define EFI_ERROR(s)      (((INTN)(EFI_STATUS)(s)) < 0)

// The numbers are fixed by the interface with the firmware and have gaps (9 is followed by 14), so
// a new code needs its own standard number, not the next free one.
#define EFI_SUCCESS               ((EFI_STATUS)0)
#define EFI_LOAD_ERROR            ENCODE_ERROR(1)
#define EFI_INVALID_PARAMETER     ENCODE_ERROR(2)
#define EFI_UNSUPPORTED           ENCODE_ERROR(3)
#define EFI_BAD_BUFFER_SIZE       ENCODE_ERROR(4)
#define EFI_BUFFER_TOO_SMALL      ENCODE_ERROR(5)
#define EFI_NOT_READY             ENCODE_ERROR(6)
#define EFI_DEVICE_ERROR          ENCODE_ERROR(7)
#define EFI_WRITE_PROTECTED       ENCODE_ERROR(8)
#define EFI_OUT_OF_RESOURCES      ENCODE_ERROR(9)
#define EFI_NOT_FOUND             ENCODE_ERROR(14)
#define EFI_ACCESS_DENIED         ENCODE_ERROR(15)
#define EFI_TIMEOUT               ENCODE_ERROR(18)
#define EFI_ALREADY_STARTED       ENCODE_ERROR(20)
#define EFI_ABORTED               ENCODE_ERROR(21)
#define EFI_WARN_UNKNOWN_GLYPH    ENCODE_WARNING(1)

// ---------------------------------------------------------------------------
// Task priority levels, events, timers
// ---------------------------------------------------------------------------
#define TPL_APPLICATION 4
#define TPL_CALLBACK    8
#define TPL_NOTIFY      16
// The level that RecordTabletReport, TabletGetPosition and TabletGetState raise to around the
// shared tablet state. Event notifications stay held back until the level drops again, so work
// done here has to be short.
#define TPL_HIGH_LEVEL  31

#define EVT_TIMER                         0x80000000u
#define EVT_RUNTIME                       0x40000000u
#define EVT_NOTIFY_WAIT                   0x00000100u
#define EVT_NOTIFY_SIGNAL                 0x00000200u
// Contains EVT_NOTIFY_SIGNAL (0x200) plus a distinguishing low bit, and the next one is built the
// same way with EVT_RUNTIME added. Code that takes an event type apart must compare these two
// whole before it tests single flags.
#define EVT_SIGNAL_EXIT_BOOT_SERVICES     0x00000201u
#define EVT_SIGNAL_VIRTUAL_ADDRESS_CHANGE 0x60000202u

// Notification functions must be declared EFIAPI, since the firmware calls them with that
// convention. Context is the pointer given when the event was created, so what it points to must
// live until the event is closed.
typedef VOID(EFIAPI *EFI_EVENT_NOTIFY)(EFI_EVENT Event, VOID *Context);

enum EFI_TIMER_DELAY { TimerCancel = 0, TimerPeriodic = 1, TimerRelative = 2 };

// ---------------------------------------------------------------------------
// Memory
// ---------------------------------------------------------------------------
enum EFI_MEMORY_TYPE {
  // Each value follows from its place in the list: EfiConventionalMemory is 7 and EfiMaxMemoryType
  // 15. An entry put in the middle would renumber all that follow and change what the firmware is
  // asked for.
  EfiReservedMemoryType = 0,
  EfiLoaderCode,
  EfiLoaderData,
  EfiBootServicesCode,
  EfiBootServicesData,
  EfiRuntimeServicesCode,
  EfiRuntimeServicesData,
  EfiConventionalMemory,
  EfiUnusableMemory,
  EfiACPIReclaimMemory,
  EfiACPIMemoryNVS,
  EfiMemoryMappedIO,
  EfiMemoryMappedIOPortSpace,
  EfiPalCode,
  EfiPersistentMemory,
  EfiMaxMemoryType
};

// The choice decides how AllocatePages reads its Memory argument: ignored on entry for
// AllocateAnyPages, an upper limit for AllocateMaxAddress, the exact address wanted for
// AllocateAddress.
enum EFI_ALLOCATE_TYPE { AllocateAnyPages, AllocateMaxAddress, AllocateAddress, MaxAllocateType };

// ---------------------------------------------------------------------------
// Protocol database
// ---------------------------------------------------------------------------
enum EFI_INTERFACE_TYPE { EFI_NATIVE_INTERFACE = 0 };

// Selects which of the other lookup arguments count. FindUsbTablet searches ByProtocol, which uses
// the GUID and takes NULL for the search key.
enum EFI_LOCATE_SEARCH_TYPE { AllHandles = 0, ByRegisterNotify = 1, ByProtocol = 2 };

#define EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL  0x00000001u
#define EFI_OPEN_PROTOCOL_GET_PROTOCOL        0x00000002u
#define EFI_OPEN_PROTOCOL_TEST_PROTOCOL       0x00000004u
#define EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER 0x00000008u
#define EFI_OPEN_PROTOCOL_BY_DRIVER           0x00000010u
#define EFI_OPEN_PROTOCOL_EXCLUSIVE           0x00000020u

struct EFI_DEVICE_PATH_PROTOCOL {
  UINT8 Type;
  UINT8 SubType;
  // Two bytes, low byte first, rather than a UINT16, so a node can start at an odd address. The
  // length covers this 4-byte header too; adding it to the node's address gives the next node.
  UINT8 Length[2];
};

struct EFI_TABLE_HEADER {
  // The 8-byte alignment spreads to each table that starts with this header. The size is 8 + 4 * 4
  // = 24, already a multiple of 8, so a table's first pointer follows at offset 24 without
  // padding.
  EFI_ALIGN64 UINT64 Signature;
  UINT32 Revision;
  UINT32 HeaderSize;
  UINT32 CRC32;
  UINT32 Reserved;
};
static_assert(sizeof(EFI_TABLE_HEADER) == 24, "EFI_TABLE_HEADER layout");
static_assert(alignof(EFI_TABLE_HEADER) == 8, "UINT64 members are 8-aligned as in UEFI");

// Only declared, since GetMemoryMap needs no more than a pointer to it. A memory map is walked in
// steps of the DescriptorSize that the call returns, not by indexing an array of this type.
struct EFI_MEMORY_DESCRIPTOR;
struct EFI_OPEN_PROTOCOL_INFORMATION_ENTRY {
  EFI_HANDLE AgentHandle;
  EFI_HANDLE ControllerHandle;
  UINT32 Attributes;
  UINT32 OpenCount;
};
static_assert(sizeof(EFI_OPEN_PROTOCOL_INFORMATION_ENTRY) == 16, "open protocol information layout");

// ---------------------------------------------------------------------------
// Boot Services, in the UEFI member order
// ---------------------------------------------------------------------------
struct EFI_BOOT_SERVICES {
  // The firmware fills this table and callers reach each service by its offset, so members may not
  // be moved, dropped or inserted. Each pointer takes 4 bytes: slot n lies at 24 + 4 * n, which
  // puts HandleProtocol, slot 16, at 88.
  EFI_TABLE_HEADER Hdr;

  // Returns the level that was in force before, which must go back to RestoreTPL on every path
  // out. Nested raises are undone in reverse order, and the new level may not be below the current
  // one.
  EFI_TPL(EFIAPI *RaiseTPL)(EFI_TPL NewTpl);
  VOID(EFIAPI *RestoreTPL)(EFI_TPL OldTpl);

  // Pages counts units of 4 KiB. Memory is read as well as written for two of the allocation
  // types, so it has to be set before the call then.
  EFI_STATUS(EFIAPI *AllocatePages)(EFI_ALLOCATE_TYPE Type, EFI_MEMORY_TYPE MemoryType, UINTN Pages,
                                    EFI_PHYSICAL_ADDRESS *Memory);
  EFI_STATUS(EFIAPI *FreePages)(EFI_PHYSICAL_ADDRESS Memory, UINTN Pages);
  // MemoryMapSize goes in as the buffer's size and comes back as the size used or needed. Too
  // small a buffer gives EFI_BUFFER_TOO_SMALL. Allocating a larger buffer can itself lengthen the
  // map, so leave some room before asking again.
  EFI_STATUS(EFIAPI *GetMemoryMap)(UINTN *MemoryMapSize, EFI_MEMORY_DESCRIPTOR *MemoryMap, UINTN *MapKey,
                                   UINTN *DescriptorSize, UINT32 *DescriptorVersion);
  EFI_STATUS(EFIAPI *AllocatePool)(EFI_MEMORY_TYPE PoolType, UINTN Size, VOID **Buffer);
  // Also releases buffers that the firmware allocated for the caller, such as the handle list that
  // FindUsbTablet gets from LocateHandleBuffer.
  EFI_STATUS(EFIAPI *FreePool)(VOID *Buffer);

  EFI_STATUS(EFIAPI *CreateEvent)(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction,
                                  VOID *NotifyContext, EFI_EVENT *Event);
  // TriggerTime is in units of 100 ns, so 10 ms is 100000. TimerCancel stops the timer but leaves
  // the event in existence; CloseEvent removes it.
  EFI_STATUS(EFIAPI *SetTimer)(EFI_EVENT Event, EFI_TIMER_DELAY Type, UINT64 TriggerTime);
  EFI_STATUS(EFIAPI *WaitForEvent)(UINTN NumberOfEvents, EFI_EVENT *Event, UINTN *Index);
  EFI_STATUS(EFIAPI *SignalEvent)(EFI_EVENT Event);
  EFI_STATUS(EFIAPI *CloseEvent)(EFI_EVENT Event);
  EFI_STATUS(EFIAPI *CheckEvent)(EFI_EVENT Event);

  // Handle is read and written: pointing at NULL it makes a new handle, otherwise the protocol is
  // added to the given one. That is why InstallTabletPointer clears mPointerHandle first. The
  // database keeps the Interface pointer itself, so the structure must outlive the installation;
  // mPointerDevice is static for that.
  EFI_STATUS(EFIAPI *InstallProtocolInterface)(EFI_HANDLE *Handle, EFI_GUID *Protocol,
                                               EFI_INTERFACE_TYPE InterfaceType, VOID *Interface);
  EFI_STATUS(EFIAPI *ReinstallProtocolInterface)(EFI_HANDLE Handle, EFI_GUID *Protocol, VOID *OldInterface,
                                                 VOID *NewInterface);
  EFI_STATUS(EFIAPI *UninstallProtocolInterface)(EFI_HANDLE Handle, EFI_GUID *Protocol, VOID *Interface);
  // Hands back the installer's own interface pointer, not a copy, so the caller does not free it.
  EFI_STATUS(EFIAPI *HandleProtocol)(EFI_HANDLE Handle, EFI_GUID *Protocol, VOID **Interface);
  // Holds slot 17 open. Without it RegisterProtocolNotify and all that follows would sit 4 bytes
  // too low, and calls would land in the wrong service.
  VOID *Reserved;
  EFI_STATUS(EFIAPI *RegisterProtocolNotify)(EFI_GUID *Protocol, EFI_EVENT Event, VOID **Registration);
  // The caller supplies the buffer, and BufferSize counts bytes: on this layout three handles need
  // 12. LocateHandleBuffer further down allocates the list itself and returns a number of handles
  // instead.
  EFI_STATUS(EFIAPI *LocateHandle)(EFI_LOCATE_SEARCH_TYPE SearchType, EFI_GUID *Protocol, VOID *SearchKey,
                                   UINTN *BufferSize, EFI_HANDLE *Buffer);
  // Moves *DevicePath on to the part of the path that was not matched. Pass a copy of the pointer
  // if the start of the path is still needed afterwards, to free it for instance.
  EFI_STATUS(EFIAPI *LocateDevicePath)(EFI_GUID *Protocol, EFI_DEVICE_PATH_PROTOCOL **DevicePath,
                                       EFI_HANDLE *Device);
  EFI_STATUS(EFIAPI *InstallConfigurationTable)(EFI_GUID *Guid, VOID *Table);

  // Loading does not run the image; StartImage does, with the handle returned here. The source is
  // either a buffer with its size or, when SourceBuffer is NULL, the device path.
  EFI_STATUS(EFIAPI *LoadImage)(BOOLEAN BootPolicy, EFI_HANDLE ParentImageHandle,
                                EFI_DEVICE_PATH_PROTOCOL *DevicePath, VOID *SourceBuffer, UINTN SourceSize,
                                EFI_HANDLE *ImageHandle);
  EFI_STATUS(EFIAPI *StartImage)(EFI_HANDLE ImageHandle, UINTN *ExitDataSize, CHAR16 **ExitData);
  EFI_STATUS(EFIAPI *Exit)(EFI_HANDLE ImageHandle, EFI_STATUS ExitStatus, UINTN ExitDataSize, CHAR16 *ExitData);
  EFI_STATUS(EFIAPI *UnloadImage)(EFI_HANDLE ImageHandle);
  // MapKey must come from the latest GetMemoryMap. An allocation or release in between can make it
  // stale; the call then fails, and the map has to be fetched again before another try.
  EFI_STATUS(EFIAPI *ExitBootServices)(EFI_HANDLE ImageHandle, UINTN MapKey);

  EFI_STATUS(EFIAPI *GetNextMonotonicCount)(UINT64 *Count);
  EFI_STATUS(EFIAPI *Stall)(UINTN Microseconds);
  EFI_STATUS(EFIAPI *SetWatchdogTimer)(UINTN Timeout, UINT64 WatchdogCode, UINTN DataSize, CHAR16 *WatchdogData);

  EFI_STATUS(EFIAPI *ConnectController)(EFI_HANDLE ControllerHandle, EFI_HANDLE *DriverImageHandle,
                                        EFI_DEVICE_PATH_PROTOCOL *RemainingDevicePath, BOOLEAN Recursive);
  EFI_STATUS(EFIAPI *DisconnectController)(EFI_HANDLE ControllerHandle, EFI_HANDLE DriverImageHandle,
                                           EFI_HANDLE ChildHandle);

  // Attributes takes the EFI_OPEN_PROTOCOL values above. An open by driver or exclusive is
  // recorded under its agent and controller, and CloseProtocol needs the same pair to remove the
  // record.
  EFI_STATUS(EFIAPI *OpenProtocol)(EFI_HANDLE Handle, EFI_GUID *Protocol, VOID **Interface,
                                   EFI_HANDLE AgentHandle, EFI_HANDLE ControllerHandle, UINT32 Attributes);
  EFI_STATUS(EFIAPI *CloseProtocol)(EFI_HANDLE Handle, EFI_GUID *Protocol, EFI_HANDLE AgentHandle,
                                    EFI_HANDLE ControllerHandle);
  EFI_STATUS(EFIAPI *OpenProtocolInformation)(EFI_HANDLE Handle, EFI_GUID *Protocol,
                                              EFI_OPEN_PROTOCOL_INFORMATION_ENTRY **EntryBuffer,
                                              UINTN *EntryCount);

  // The caller frees the returned array with FreePool but not the GUIDs it points to, which belong
  // to the protocol database.
  EFI_STATUS(EFIAPI *ProtocolsPerHandle)(EFI_HANDLE Handle, EFI_GUID ***ProtocolBuffer,
                                         UINTN *ProtocolBufferCount);
  // On success the caller owns the list and frees it with FreePool, as FindUsbTablet does after
  // its loop, whether or not a tablet turned up.
  EFI_STATUS(EFIAPI *LocateHandleBuffer)(EFI_LOCATE_SEARCH_TYPE SearchType, EFI_GUID *Protocol,
                                         VOID *SearchKey, UINTN *NoHandles, EFI_HANDLE **Buffer);
  // Returns one matching interface without saying which handle carries it. CurrentRange therefore
  // tries the console's own handle first and comes here only when that fails.
  EFI_STATUS(EFIAPI *LocateProtocol)(EFI_GUID *Protocol, VOID *Registration, VOID **Interface);
  // The variable arguments are pairs of GUID pointer and interface pointer, ended by a NULL. The
  // compiler cannot check them: a missing end marker makes the firmware read past the last
  // argument.
  EFI_STATUS(EFIAPI *InstallMultipleProtocolInterfaces)(EFI_HANDLE *Handle, ...);
  EFI_STATUS(EFIAPI *UninstallMultipleProtocolInterfaces)(EFI_HANDLE Handle, ...);

  EFI_STATUS(EFIAPI *CalculateCrc32)(VOID *Data, UINTN DataSize, UINT32 *Crc32);

  // Source is not const, so copying from constant data needs a cast.
  VOID(EFIAPI *CopyMem)(VOID *Destination, VOID *Source, UINTN Length);
  // Size comes before Value, the reverse of memset. Both are integers, so swapped arguments still
  // compile; ReadReportDescriptor shows the right order with the buffer, its size, then 0.
  VOID(EFIAPI *SetMem)(VOID *Buffer, UINTN Size, UINT8 Value);
  EFI_STATUS(EFIAPI *CreateEventEx)(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction,
                                    const VOID *NotifyContext, const EFI_GUID *EventGroup, EFI_EVENT *Event);
};
// These checks tie the slot numbers to byte offsets, for example InstallProtocolInterface in slot
// 13 at 24 + 52 = 76. An added or dropped member shifts what follows and stops the build. Two
// neighbours swapped between checked slots do not, so compare the order by hand after an edit.
static_assert(offsetof(EFI_BOOT_SERVICES, RaiseTPL) == 24, "Boot Services layout");
static_assert(offsetof(EFI_BOOT_SERVICES, AllocatePool) == 24 + 5 * 4, "Boot Services layout");
static_assert(offsetof(EFI_BOOT_SERVICES, CreateEvent) == 24 + 7 * 4, "Boot Services layout");
static_assert(offsetof(EFI_BOOT_SERVICES, InstallProtocolInterface) == 24 + 13 * 4, "Boot Services layout");
static_assert(offsetof(EFI_BOOT_SERVICES, RegisterProtocolNotify) == 24 + 18 * 4, "Boot Services layout");
static_assert(offsetof(EFI_BOOT_SERVICES, ConnectController) == 24 + 30 * 4, "Boot Services layout");
static_assert(offsetof(EFI_BOOT_SERVICES, OpenProtocol) == 24 + 32 * 4, "Boot Services layout");
static_assert(offsetof(EFI_BOOT_SERVICES, LocateProtocol) == 24 + 37 * 4, "Boot Services layout");
static_assert(offsetof(EFI_BOOT_SERVICES, CopyMem) == 24 + 41 * 4, "Boot Services layout");
// CreateEventEx is slot 43, so there are 44 pointers: 24 + 176 = 200 bytes, a multiple of 8 that
// needs no padding at the end.
static_assert(sizeof(EFI_BOOT_SERVICES) == 24 + 44 * 4, "Boot Services layout");

// ---------------------------------------------------------------------------
// Text input
// ---------------------------------------------------------------------------
#define EFI_SHIFT_STATE_VALID     0x80000000u
// The modifier bits mean something only together with EFI_SHIFT_STATE_VALID. Left Shift and left
// Control held gives 0x8000000A; a plain 0 says that the state is unknown, not that nothing is
// held.
#define EFI_RIGHT_SHIFT_PRESSED   0x00000001u
#define EFI_LEFT_SHIFT_PRESSED    0x00000002u
#define EFI_RIGHT_CONTROL_PRESSED 0x00000004u
#define EFI_LEFT_CONTROL_PRESSED  0x00000008u
#define EFI_RIGHT_ALT_PRESSED     0x00000010u
#define EFI_LEFT_ALT_PRESSED      0x00000020u
#define EFI_RIGHT_LOGO_PRESSED    0x00000040u
#define EFI_LEFT_LOGO_PRESSED     0x00000080u
#define EFI_MENU_KEY_PRESSED      0x00000100u
#define EFI_SYS_REQ_PRESSED       0x00000200u

// The toggle flags share one byte and follow the same pattern: Caps Lock alone, validly reported,
// is 0x84.
#define EFI_TOGGLE_STATE_VALID 0x80
#define EFI_KEY_STATE_EXPOSED  0x40
#define EFI_SCROLL_LOCK_ACTIVE 0x01
#define EFI_NUM_LOCK_ACTIVE    0x02
#define EFI_CAPS_LOCK_ACTIVE   0x04

// Stands for a key without a scan code; such a key is told by its character instead. Code reading
// keys has to look at both values.
#define SCAN_NULL      0x00
#define SCAN_UP        0x01
#define SCAN_DOWN      0x02
#define SCAN_RIGHT     0x03
#define SCAN_LEFT      0x04
#define SCAN_HOME      0x05
#define SCAN_END       0x06
#define SCAN_INSERT    0x07
#define SCAN_DELETE    0x08
#define SCAN_PAGE_UP   0x09
#define SCAN_PAGE_DOWN 0x0A
// F1 to F12 run without a gap, so the number of a function key can be computed: 0x0F - 0x0B + 1 =
// 5 for F5.
#define SCAN_F1        0x0B
#define SCAN_F2        0x0C
#define SCAN_F3        0x0D
#define SCAN_F4        0x0E
#define SCAN_F5        0x0F
#define SCAN_F6        0x10
#define SCAN_F7        0x11
#define SCAN_F8        0x12
#define SCAN_F9        0x13
#define SCAN_F10       0x14
#define SCAN_F11       0x15
#define SCAN_F12       0x16
#define SCAN_ESC       0x17

// EFI_KEY: physical key positions, numbered from 0 in this order. Rows A to E
// run from the space-bar row up to the digit row, F is the function row; in
// each row the main keys come first, then its editing and keypad keys.
enum EFI_KEY {
  // The names give row and place, not the value: EfiKeyB0 is 15, because row A fills 0 to 13 and
  // EfiKeyLShift takes 14. There is no EfiKeyA1 between the space bar and EfiKeyA2, and adding one
  // would shift the rest. Positions do not depend on the keyboard layout; the characters they type
  // do.
  EfiKeyLCtrl, EfiKeyA0, EfiKeyLAlt, EfiKeySpaceBar, EfiKeyA2, EfiKeyA3, EfiKeyA4, EfiKeyRCtrl,
  EfiKeyLeftArrow, EfiKeyDownArrow, EfiKeyRightArrow, EfiKeyZero, EfiKeyPeriod, EfiKeyEnter,
  EfiKeyLShift, EfiKeyB0, EfiKeyB1, EfiKeyB2, EfiKeyB3, EfiKeyB4, EfiKeyB5, EfiKeyB6, EfiKeyB7, EfiKeyB8, EfiKeyB9,
  EfiKeyB10, EfiKeyRShift, EfiKeyUpArrow, EfiKeyOne, EfiKeyTwo, EfiKeyThree,
  EfiKeyCapsLock, EfiKeyC1, EfiKeyC2, EfiKeyC3, EfiKeyC4, EfiKeyC5, EfiKeyC6, EfiKeyC7, EfiKeyC8, EfiKeyC9, EfiKeyC10,
  EfiKeyC11, EfiKeyC12, EfiKeyFour, EfiKeyFive, EfiKeySix, EfiKeyPlus,
  EfiKeyTab, EfiKeyD1, EfiKeyD2, EfiKeyD3, EfiKeyD4, EfiKeyD5, EfiKeyD6, EfiKeyD7, EfiKeyD8, EfiKeyD9, EfiKeyD10,
  EfiKeyD11, EfiKeyD12, EfiKeyD13, EfiKeyDel, EfiKeyEnd, EfiKeyPgDn, EfiKeySeven, EfiKeyEight, EfiKeyNine,
  EfiKeyE0, EfiKeyE1, EfiKeyE2, EfiKeyE3, EfiKeyE4, EfiKeyE5, EfiKeyE6, EfiKeyE7, EfiKeyE8, EfiKeyE9, EfiKeyE10,
  EfiKeyE11, EfiKeyE12, EfiKeyBackSpace, EfiKeyIns, EfiKeyHome, EfiKeyPgUp, EfiKeyNLck, EfiKeySlash, EfiKeyAsterisk,
  EfiKeyMinus, EfiKeyEsc, EfiKeyF1, EfiKeyF2, EfiKeyF3, EfiKeyF4, EfiKeyF5, EfiKeyF6, EfiKeyF7, EfiKeyF8, EfiKeyF9,
  EfiKeyF10, EfiKeyF11, EfiKeyF12, EfiKeyPrint, EfiKeySLck, EfiKeyPause
};
// Spot checks at row starts and ends. A key left out or doubled moves later values and fails here,
// while two keys swapped between the checked ones still pass.
static_assert(EfiKeySpaceBar == 3 && EfiKeyEnter == 13 && EfiKeyB10 == 25 && EfiKeyCapsLock == 31, "EFI_KEY rows");
static_assert(EfiKeyC11 == 42 && EfiKeyTab == 48 && EfiKeyD13 == 61 && EfiKeyE0 == 68, "EFI_KEY rows");
static_assert(EfiKeyE12 == 80 && EfiKeyMinus == 88 && EfiKeyF12 == 101 && EfiKeyPause == 104, "EFI_KEY rows");

// Declared ahead because the function types below take a pointer to the structure that in turn
// holds them.
struct EFI_SIMPLE_TEXT_INPUT_PROTOCOL;
typedef EFI_STATUS(EFIAPI *EFI_INPUT_RESET)(EFI_SIMPLE_TEXT_INPUT_PROTOCOL *This, BOOLEAN ExtendedVerification);
typedef EFI_STATUS(EFIAPI *EFI_INPUT_READ_KEY)(EFI_SIMPLE_TEXT_INPUT_PROTOCOL *This, EFI_INPUT_KEY *Key);

struct EFI_SIMPLE_TEXT_INPUT_PROTOCOL {
  EFI_INPUT_RESET Reset;
  EFI_INPUT_READ_KEY ReadKeyStroke;
  // An event to hand to WaitForEvent or CheckEvent. It is not the key itself: ReadKeyStroke still
  // has to fetch that and can answer EFI_NOT_READY.
  EFI_EVENT WaitForKey;
};
static_assert(sizeof(EFI_SIMPLE_TEXT_INPUT_PROTOCOL) == 12, "text input layout");

struct EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL;
// Receives the key data and no context pointer, so a handler has to reach its own state through
// static variables.
typedef EFI_STATUS(EFIAPI *EFI_KEY_NOTIFY_FUNCTION)(EFI_KEY_DATA *KeyData);
typedef EFI_STATUS(EFIAPI *EFI_INPUT_RESET_EX)(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This,
                                              BOOLEAN ExtendedVerification);
typedef EFI_STATUS(EFIAPI *EFI_INPUT_READ_KEY_EX)(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, EFI_KEY_DATA *KeyData);
typedef EFI_STATUS(EFIAPI *EFI_SET_STATE)(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This,
                                         EFI_KEY_TOGGLE_STATE *KeyToggleState);
// NotifyHandle receives the value that UnregisterKeyNotify later wants. Keep it, and unregister
// before the image that holds the function goes away.
typedef EFI_STATUS(EFIAPI *EFI_REGISTER_KEYSTROKE_NOTIFY)(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This,
                                                         EFI_KEY_DATA *KeyData,
                                                         EFI_KEY_NOTIFY_FUNCTION KeyNotificationFunction,
                                                         VOID **NotifyHandle);
typedef EFI_STATUS(EFIAPI *EFI_UNREGISTER_KEYSTROKE_NOTIFY)(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This,
                                                           VOID *NotificationHandle);

struct EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL {
  EFI_INPUT_RESET_EX Reset;
  EFI_INPUT_READ_KEY_EX ReadKeyStrokeEx;
  EFI_EVENT WaitForKeyEx;
  EFI_SET_STATE SetState;
  EFI_REGISTER_KEYSTROKE_NOTIFY RegisterKeyNotify;
  EFI_UNREGISTER_KEYSTROKE_NOTIFY UnregisterKeyNotify;
};
static_assert(sizeof(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL) == 24, "text input ex layout");

// ---------------------------------------------------------------------------
// Text output
// ---------------------------------------------------------------------------
struct EFI_SIMPLE_TEXT_OUTPUT_MODE {
  INT32 MaxMode;
  INT32 Mode;
  INT32 Attribute;
  INT32 CursorColumn;
  INT32 CursorRow;
  // Sits at offset 20 after five INT32 members; padding behind it brings the structure to the 24
  // bytes checked below.
  BOOLEAN CursorVisible;
};
static_assert(offsetof(EFI_SIMPLE_TEXT_OUTPUT_MODE, Mode) == 4, "text output mode layout");
static_assert(sizeof(EFI_SIMPLE_TEXT_OUTPUT_MODE) == 24, "text output mode layout");

struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL {
  EFI_STATUS(EFIAPI *Reset)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, BOOLEAN ExtendedVerification);
  // String is not const, so a string literal needs a cast in C++. The text ends at its NUL, as no
  // length is passed.
  EFI_STATUS(EFIAPI *OutputString)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, CHAR16 *String);
  EFI_STATUS(EFIAPI *TestString)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, CHAR16 *String);
  EFI_STATUS(EFIAPI *QueryMode)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN ModeNumber, UINTN *Columns,
                                UINTN *Rows);
  EFI_STATUS(EFIAPI *SetMode)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN ModeNumber);
  EFI_STATUS(EFIAPI *SetAttribute)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN Attribute);
  EFI_STATUS(EFIAPI *ClearScreen)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This);
  // Column first, then row, both counted from 0. Swapped arguments compile and merely put the text
  // elsewhere.
  EFI_STATUS(EFIAPI *SetCursorPosition)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN Column, UINTN Row);
  EFI_STATUS(EFIAPI *EnableCursor)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, BOOLEAN Visible);
  EFI_SIMPLE_TEXT_OUTPUT_MODE *Mode;
};
static_assert(offsetof(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL, QueryMode) == 12, "text output layout");
static_assert(offsetof(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL, Mode) == 36, "text output layout");
static_assert(sizeof(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL) == 40, "text output layout");

// ---------------------------------------------------------------------------
// Graphics output
// ---------------------------------------------------------------------------
enum EFI_GRAPHICS_PIXEL_FORMAT {
  PixelRedGreenBlueReserved8BitPerColor,
  PixelBlueGreenRedReserved8BitPerColor,
  PixelBitMask,
  // In this format there is no frame buffer to write to directly, so drawing has to go through
  // Blt. Check for it before using FrameBufferBase.
  PixelBltOnly,
  PixelFormatMax
};

struct EFI_PIXEL_BITMASK {
  UINT32 RedMask;
  UINT32 GreenMask;
  UINT32 BlueMask;
  UINT32 ReservedMask;
};

struct EFI_GRAPHICS_OUTPUT_MODE_INFORMATION {
  UINT32 Version;
  // A count, so the last pixel is one less. CurrentRange uses it directly as its exclusive right
  // edge: with 1024 here, ScaleTabletAxis yields at most 1023.
  UINT32 HorizontalResolution;
  UINT32 VerticalResolution;
  EFI_GRAPHICS_PIXEL_FORMAT PixelFormat;
  // Describes the pixels only when the format is PixelBitMask; the two fixed 8-bit formats do not
  // need it.
  EFI_PIXEL_BITMASK PixelInformation;
  // Can exceed HorizontalResolution, and it is the value to step rows by. With 1376 here and 1366
  // visible pixels, the first pixel of the second row is number 1376.
  UINT32 PixelsPerScanLine;
};
static_assert(sizeof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION) == 36, "GOP mode info layout");
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION, HorizontalResolution) == 4, "GOP mode info layout");
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION, PixelsPerScanLine) == 32, "GOP mode info layout");

struct EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE {
  UINT32 MaxMode;
  UINT32 Mode;
  // Describes the current mode, so its values change when SetMode succeeds. CurrentRange reads it
  // anew on each call until a range is set.
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION *Info;
  UINTN SizeOfInfo;
  // The offset would be 16 in any case, but the alignment also rounds the total from 28 up to 32.
  // Under 4-byte alignment the size check below would fail.
  EFI_ALIGN64 EFI_PHYSICAL_ADDRESS FrameBufferBase;
  UINTN FrameBufferSize;
};
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE, FrameBufferBase) == 16, "GOP mode layout");
static_assert(sizeof(EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE) == 32, "GOP mode layout");
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE, Info) == 8, "GOP mode layout");
static_assert(alignof(EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE) == 8, "GOP mode layout");

enum EFI_GRAPHICS_OUTPUT_BLT_OPERATION {
  EfiBltVideoFill,
  EfiBltVideoToBltBuffer,
  EfiBltBufferToVideo,
  EfiBltVideoToVideo,
  EfiGraphicsOutputBltOperationMax
};

struct EFI_GRAPHICS_OUTPUT_PROTOCOL {
  // Info is allocated for the caller, who frees it with FreePool. The Info reached through Mode
  // belongs to the protocol and must not be freed.
  EFI_STATUS(EFIAPI *QueryMode)(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, UINT32 ModeNumber, UINTN *SizeOfInfo,
                                EFI_GRAPHICS_OUTPUT_MODE_INFORMATION **Info);
  EFI_STATUS(EFIAPI *SetMode)(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, UINT32 ModeNumber);
  // Delta is the length of a buffer row in bytes, not pixels. Zero means that the buffer is
  // exactly Width pixels wide; a rectangle inside a wider buffer needs the real row length.
  EFI_STATUS(EFIAPI *Blt)(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *BltBuffer,
                          EFI_GRAPHICS_OUTPUT_BLT_OPERATION BltOperation, UINTN SourceX, UINTN SourceY,
                          UINTN DestinationX, UINTN DestinationY, UINTN Width, UINTN Height, UINTN Delta);
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE *Mode;
};
static_assert(sizeof(EFI_GRAPHICS_OUTPUT_PROTOCOL) == 16, "GOP layout");

// ---------------------------------------------------------------------------
// HII font
// ---------------------------------------------------------------------------
typedef UINT32 EFI_HII_FONT_STYLE;
typedef UINT32 EFI_FONT_INFO_MASK;

struct EFI_FONT_INFO {
  EFI_HII_FONT_STYLE FontStyle;
  UINT16 FontSize;
  // The first character of a NUL-terminated name that runs on past the structure. sizeof counts
  // one character, so a two-letter name needs 4 + 2 + 3 * 2 = 12 bytes, not 8.
  CHAR16 FontName[1];
};
static_assert(sizeof(EFI_FONT_INFO) == 8, "EFI_FONT_INFO layout");

struct EFI_FONT_DISPLAY_INFO {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL ForegroundColor;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL BackgroundColor;
  EFI_FONT_INFO_MASK FontInfoMask;
  // Must stay last, since its font name can extend beyond the end. It starts at 12, after two
  // 4-byte colours and the mask.
  EFI_FONT_INFO FontInfo;
};
static_assert(sizeof(EFI_FONT_DISPLAY_INFO) == 20, "EFI_FONT_DISPLAY_INFO layout");
static_assert(offsetof(EFI_FONT_DISPLAY_INFO, FontInfo) == 12, "EFI_FONT_DISPLAY_INFO layout");

// A SYS bit tells the firmware to take that property from its default font and ignore the matching
// field of EFI_FONT_DISPLAY_INFO.
#define EFI_FONT_INFO_SYS_FONT       0x00000001u
#define EFI_FONT_INFO_SYS_SIZE       0x00000002u
#define EFI_FONT_INFO_SYS_STYLE      0x00000004u
#define EFI_FONT_INFO_SYS_FORE_COLOR 0x00000010u
#define EFI_FONT_INFO_SYS_BACK_COLOR 0x00000020u
#define EFI_FONT_INFO_RESIZE         0x00001000u
#define EFI_FONT_INFO_RESTYLE        0x00002000u
#define EFI_FONT_INFO_ANY_FONT       0x00010000u
#define EFI_FONT_INFO_ANY_SIZE       0x00020000u
#define EFI_FONT_INFO_ANY_STYLE      0x00040000u

struct EFI_IMAGE_OUTPUT {
  UINT16 Width;
  UINT16 Height;
  // Nothing in the structure says which member is in use; that depends on the call. GetGlyph
  // produces a Bitmap of Width times Height pixels.
  union {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Bitmap;
    EFI_GRAPHICS_OUTPUT_PROTOCOL *Screen;
  } Image;
};
static_assert(sizeof(EFI_IMAGE_OUTPUT) == 8, "EFI_IMAGE_OUTPUT layout");

struct EFI_HII_FONT_PROTOCOL {
  // The untyped members only keep the places of services that are not called through this
  // definition. One that is to be called needs its full EFIAPI prototype in the same slot.
  VOID *StringToImage;
  VOID *StringIdToImage;
  // A character without a glyph is reported as EFI_WARN_UNKNOWN_GLYPH, which EFI_ERROR does not
  // catch. The image returned through Blt is allocated for the caller to free.
  EFI_STATUS(EFIAPI *GetGlyph)(const EFI_HII_FONT_PROTOCOL *This, CHAR16 Char,
                               const EFI_FONT_DISPLAY_INFO *StringInfo, EFI_IMAGE_OUTPUT **Blt, UINTN *Baseline);
  VOID *GetFontInfo;
};
static_assert(offsetof(EFI_HII_FONT_PROTOCOL, GetGlyph) == 8, "GetGlyph is the third member");
static_assert(sizeof(EFI_HII_FONT_PROTOCOL) == 16, "HII font layout");

// ---------------------------------------------------------------------------
// Driver binding (how console drivers attach to a new console-input handle)
// ---------------------------------------------------------------------------
struct EFI_DRIVER_BINDING_PROTOCOL {
  // Asks whether the driver could manage the handle and must leave it as it was found; taking hold
  // of the device belongs in Start.
  EFI_STATUS(EFIAPI *Supported)(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE ControllerHandle,
                                EFI_DEVICE_PATH_PROTOCOL *RemainingDevicePath);
  EFI_STATUS(EFIAPI *Start)(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE ControllerHandle,
                            EFI_DEVICE_PATH_PROTOCOL *RemainingDevicePath);
  // With NumberOfChildren 0 the driver lets go of the controller itself, otherwise of the listed
  // child handles.
  EFI_STATUS(EFIAPI *Stop)(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE ControllerHandle,
                           UINTN NumberOfChildren, EFI_HANDLE *ChildHandleBuffer);
  UINT32 Version;
  EFI_HANDLE ImageHandle;
  EFI_HANDLE DriverBindingHandle;
};
static_assert(sizeof(EFI_DRIVER_BINDING_PROTOCOL) == 24, "driver binding layout");

// ---------------------------------------------------------------------------
// Loaded image, runtime services and the system table
// ---------------------------------------------------------------------------
struct EFI_RUNTIME_SERVICES {
  EFI_TABLE_HEADER Hdr;
  VOID *GetTime;
  VOID *SetTime;
  VOID *GetWakeupTime;
  VOID *SetWakeupTime;
  VOID *SetVirtualAddressMap;
  VOID *ConvertPointer;
  VOID *GetVariable;
  VOID *GetNextVariableName;
  VOID *SetVariable;
  VOID *GetNextHighMonotonicCount;
  // Slot 10, typed because it is called; the untyped pointers before it hold its offset at 24 + 40
  // = 64. A successful reset does not return.
  VOID(EFIAPI *ResetSystem)(UINT32 ResetType, EFI_STATUS ResetStatus, UINTN DataSize, VOID *ResetData);
};
static_assert(offsetof(EFI_RUNTIME_SERVICES, ResetSystem) == 24 + 10 * 4, "runtime services layout");

#define EfiResetCold     0
#define EfiResetWarm     1
#define EfiResetShutdown 2

struct EFI_CONFIGURATION_TABLE {
  // Entries have no fixed order: look through NumberOfTableEntries of them and compare this GUID.
  EFI_GUID VendorGuid;
  VOID *VendorTable;
};

struct EFI_SYSTEM_TABLE {
  EFI_TABLE_HEADER Hdr;
  CHAR16 *FirmwareVendor;
  UINT32 FirmwareRevision;
  EFI_HANDLE ConsoleInHandle;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL *ConIn;
  // CurrentRange looks for the graphics output on this handle first, so that the scaling follows
  // the screen the console is on.
  EFI_HANDLE ConsoleOutHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *ConOut;
  EFI_HANDLE StandardErrorHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *StdErr;
  EFI_RUNTIME_SERVICES *RuntimeServices;
  EFI_BOOT_SERVICES *BootServices;
  UINTN NumberOfTableEntries;
  EFI_CONFIGURATION_TABLE *ConfigurationTable;
};
// Nine 4-byte members lie between the header and BootServices: 24 + 36 = 60.
static_assert(offsetof(EFI_SYSTEM_TABLE, BootServices) == 60, "system table layout");
static_assert(offsetof(EFI_SYSTEM_TABLE, ConsoleInHandle) == 32, "system table layout");
static_assert(offsetof(EFI_SYSTEM_TABLE, ConOut) == 44, "system table layout");
static_assert(sizeof(EFI_SYSTEM_TABLE) == 72, "system table layout");

struct EFI_LOADED_IMAGE_PROTOCOL {
  UINT32 Revision;
  EFI_HANDLE ParentHandle;
  EFI_SYSTEM_TABLE *SystemTable;
  EFI_HANDLE DeviceHandle;
  EFI_DEVICE_PATH_PROTOCOL *FilePath;
  VOID *Reserved;
  UINT32 LoadOptionsSize;
  VOID *LoadOptions;
  VOID *ImageBase;
  // Here the alignment changes an offset: ImageBase ends at 36, and the 8-byte rule moves this
  // member to 40. A 32-bit Linux build without it would read ImageSize and the members after it 4
  // bytes too early.
  EFI_ALIGN64 UINT64 ImageSize;
  EFI_MEMORY_TYPE ImageCodeType;
  EFI_MEMORY_TYPE ImageDataType;
  // An image that leaves this NULL cannot be unloaded once started. One that sets it must first
  // take back its protocols, events and callbacks, since its code is about to vanish.
  EFI_STATUS(EFIAPI *Unload)(EFI_HANDLE ImageHandle);
};
static_assert(offsetof(EFI_LOADED_IMAGE_PROTOCOL, ImageSize) == 40, "loaded image layout");
static_assert(offsetof(EFI_LOADED_IMAGE_PROTOCOL, ImageBase) == 32, "loaded image layout");
static_assert(sizeof(EFI_LOADED_IMAGE_PROTOCOL) == 64, "loaded image layout");

// ---------------------------------------------------------------------------
// Standard GUIDs
// ---------------------------------------------------------------------------
#define EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID \
  { 0x9042a9de, 0x23dc, 0x4a38, { 0x96, 0xfb, 0x7a, 0xde, 0xd0, 0x80, 0x51, 0x6a } }
// These macros are brace initialisers, not objects. The services want a GUID's address, so a
// variable is set up from the macro first, as mUsbIoGuid is; it is not const because the
// parameters are not.
#define EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL_GUID \
  { 0x387477c2, 0x69c7, 0x11d2, { 0x8e, 0x39, 0x00, 0xa0, 0xc9, 0x69, 0x72, 0x3b } }
#define EFI_SIMPLE_TEXT_INPUT_PROTOCOL_GUID \
  { 0x387477c1, 0x69c7, 0x11d2, { 0x8e, 0x39, 0x00, 0xa0, 0xc9, 0x69, 0x72, 0x3b } }
#define EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL_GUID \
  { 0xdd9e7534, 0x7762, 0x4698, { 0x8c, 0x14, 0xf5, 0x85, 0x17, 0xa6, 0x25, 0xaa } }
#define EFI_HII_FONT_PROTOCOL_GUID \
  { 0xe9ca4775, 0x8657, 0x47fc, { 0x97, 0xe7, 0x7e, 0xd6, 0x5a, 0x08, 0x43, 0x24 } }
#define EFI_DRIVER_BINDING_PROTOCOL_GUID \
  { 0x18a031ab, 0xb443, 0x4d1a, { 0xa5, 0xc0, 0x0c, 0x09, 0x26, 0x1e, 0x9f, 0x71 } }
#define EFI_LOADED_IMAGE_PROTOCOL_GUID \
  { 0x5b1b31a1, 0x9562, 0x11d2, { 0x8e, 0x3f, 0x00, 0xa0, 0xc9, 0x69, 0x72, 0x3b } }
#define EFI_DEVICE_PATH_PROTOCOL_GUID \
  { 0x09576e91, 0x6d3f, 0x11d2, { 0x8e, 0x39, 0x00, 0xa0, 0xc9, 0x69, 0x72, 0x3b } }
#define EFI_SIMPLE_FILE_SYSTEM_PROTOCOL_GUID \
  { 0x964e5b22, 0x6459, 0x11d2, { 0x8e, 0x39, 0x00, 0xa0, 0xc9, 0x69, 0x72, 0x3b } }
// Tag that a platform's boot manager puts on console-input devices; the
// console splitter only binds to text-input handles that carry it.
#define EFI_CONSOLE_IN_DEVICE_GUID \
  { 0xd3b36f2b, 0xd551, 0x11d4, { 0x9a, 0x46, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d } }

// Declarations only: a program that uses one of these needs exactly one definition of it, whereas
// the macros above can initialise a file's own static copy.
extern EFI_GUID gEfiGraphicsOutputProtocolGuid;
extern EFI_GUID gEfiSimpleTextOutProtocolGuid;
extern EFI_GUID gEfiSimpleTextInProtocolGuid;
extern EFI_GUID gEfiSimpleTextInputExProtocolGuid;
extern EFI_GUID gEfiHiiFontProtocolGuid;
extern EFI_GUID gEfiDriverBindingProtocolGuid;
extern EFI_GUID gEfiLoadedImageProtocolGuid;
extern EFI_GUID gEfiDevicePathProtocolGuid;

// ---------------------------------------------------------------------------
// Device path nodes and the simple file system (used by the firmware rig to
// load images from its own volume and to read its case list)
// ---------------------------------------------------------------------------
#define MEDIA_DEVICE_PATH              0x04
// Has the same value as MEDIA_DEVICE_PATH but goes into SubType, while that one goes into Type.
// Test both when looking for a file path node.
#define MEDIA_FILEPATH_DP              0x04
// A path ends with a node of this type and the subtype below, and that node's Length is 4. A walk
// that does not stop there runs into unrelated memory.
#define END_DEVICE_PATH_TYPE           0x7F
#define END_ENTIRE_DEVICE_PATH_SUBTYPE 0xFF

// A file path node: the header, then a NUL-terminated CHAR16 path.
struct FILEPATH_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  // The text runs on past the declared single character. The header's Length counts all of it with
  // the NUL: a one-letter path takes 4 + 2 * 2 = 8 bytes.
  CHAR16 PathName[1];
};
static_assert(offsetof(FILEPATH_DEVICE_PATH, PathName) == 4, "file path node layout");

#define EFI_FILE_MODE_READ   0x0000000000000001ull
#define EFI_FILE_MODE_WRITE  0x0000000000000002ull
// Bit 63, hence the 64-bit constants. Creating goes together with read and write, which makes the
// mode 0x8000000000000003.
#define EFI_FILE_MODE_CREATE 0x8000000000000000ull

struct EFI_FILE_PROTOCOL;
struct EFI_FILE_PROTOCOL {
  EFI_ALIGN64 UINT64 Revision;
  EFI_STATUS(EFIAPI *Open)(EFI_FILE_PROTOCOL *This, EFI_FILE_PROTOCOL **NewHandle, CHAR16 *FileName,
                           UINT64 OpenMode, UINT64 Attributes);
  EFI_STATUS(EFIAPI *Close)(EFI_FILE_PROTOCOL *This);
  // Closes the handle as well, even when the file could not be deleted, so the handle may not be
  // used or closed afterwards.
  EFI_STATUS(EFIAPI *Delete)(EFI_FILE_PROTOCOL *This);
  // BufferSize is the room on entry and the bytes read on return; for a file, success with 0 means
  // its end. Set it again before each call in a loop.
  EFI_STATUS(EFIAPI *Read)(EFI_FILE_PROTOCOL *This, UINTN *BufferSize, VOID *Buffer);
  EFI_STATUS(EFIAPI *Write)(EFI_FILE_PROTOCOL *This, UINTN *BufferSize, VOID *Buffer);
  EFI_STATUS(EFIAPI *GetPosition)(EFI_FILE_PROTOCOL *This, UINT64 *Position);
  EFI_STATUS(EFIAPI *SetPosition)(EFI_FILE_PROTOCOL *This, UINT64 Position);
  // BufferSize is a pointer here, because the size needed comes back through it, but a plain value
  // in SetInfo.
  EFI_STATUS(EFIAPI *GetInfo)(EFI_FILE_PROTOCOL *This, EFI_GUID *InformationType, UINTN *BufferSize, VOID *Buffer);
  EFI_STATUS(EFIAPI *SetInfo)(EFI_FILE_PROTOCOL *This, EFI_GUID *InformationType, UINTN BufferSize, VOID *Buffer);
  EFI_STATUS(EFIAPI *Flush)(EFI_FILE_PROTOCOL *This);
};
static_assert(offsetof(EFI_FILE_PROTOCOL, Open) == 8, "file protocol layout");
static_assert(offsetof(EFI_FILE_PROTOCOL, Flush) == 8 + 9 * 4, "file protocol layout");

struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL;
struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
  EFI_ALIGN64 UINT64 Revision;
  // The returned root is an open file handle like any other: paths are opened from it, and it
  // needs its own Close.
  EFI_STATUS(EFIAPI *OpenVolume)(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL *This, EFI_FILE_PROTOCOL **Root);
};
static_assert(offsetof(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL, OpenVolume) == 8, "simple file system layout");

// ---------------------------------------------------------------------------
// USB I/O (the QEMU platform pointer reads the emulated USB tablet with it).
// Descriptors are the byte layouts of the USB specification, packed.
// ---------------------------------------------------------------------------
#define EFI_USB_IO_PROTOCOL_GUID \
  { 0x2b2f68d6, 0x0cd2, 0x44cf, { 0x8e, 0x8b, 0xbb, 0xa2, 0x0b, 0x1b, 0x5b, 0x75 } }

// The direction must agree with the top bit of the request's RequestType: ReadReportDescriptor
// pairs EfiUsbDataIn with 0x81.
enum EFI_USB_DATA_DIRECTION { EfiUsbDataIn, EfiUsbDataOut, EfiUsbNoData };

// Transfer results in the UINT32 status of a USB I/O call.
#define EFI_USB_NOERROR 0x00u
// The errors are single bits and can be combined, so test for anything other than EFI_USB_NOERROR,
// as TabletReportCallback does, rather than for one exact value.
#define EFI_USB_ERR_NOTEXECUTE 0x01u
#define EFI_USB_ERR_STALL 0x02u
#define EFI_USB_ERR_TIMEOUT 0x20u

#pragma pack(push, 1)
struct EFI_USB_DEVICE_REQUEST {
  UINT8 RequestType;
  UINT8 Request;
  // For a descriptor request the high byte holds the descriptor type and the low byte its index.
  // The report descriptor, type 0x22, is asked for with 0x2200.
  UINT16 Value;
  UINT16 Index;
  UINT16 Length;
};

struct EFI_USB_DEVICE_DESCRIPTOR {
  UINT8 Length;
  UINT8 DescriptorType;
  UINT16 BcdUSB;
  UINT8 DeviceClass;
  UINT8 DeviceSubClass;
  UINT8 DeviceProtocol;
  UINT8 MaxPacketSize0;
  UINT16 IdVendor;
  UINT16 IdProduct;
  UINT16 BcdDevice;
  UINT8 StrManufacturer;
  UINT8 StrProduct;
  UINT8 StrSerialNumber;
  UINT8 NumConfigurations;
};

struct EFI_USB_CONFIG_DESCRIPTOR {
  UINT8 Length;
  UINT8 DescriptorType;
  // Counts the configuration together with the interface and endpoint descriptors that follow it
  // on the device, not just these 9 bytes.
  UINT16 TotalLength;
  UINT8 NumInterfaces;
  UINT8 ConfigurationValue;
  UINT8 Configuration;
  UINT8 Attributes;
  UINT8 MaxPower;
};

struct EFI_USB_INTERFACE_DESCRIPTOR {
  UINT8 Length;
  UINT8 DescriptorType;
  UINT8 InterfaceNumber;
  UINT8 AlternateSetting;
  // Leaves out the control endpoint 0. FindInterruptIn uses it as the bound for its endpoint
  // index.
  UINT8 NumEndpoints;
  UINT8 InterfaceClass;
  UINT8 InterfaceSubClass;
  UINT8 InterfaceProtocol;
  UINT8 Interface;
};

struct EFI_USB_ENDPOINT_DESCRIPTOR {
  UINT8 Length;
  UINT8 DescriptorType;
  // Bit 7 is the direction and the low four bits the number, so 0x81 is endpoint 1 towards the
  // host. Transfers take the whole byte, which is why it is stored unchanged in the tablet's
  // record.
  UINT8 EndpointAddress;
  // The low two bits give the transfer type, 3 being interrupt; the others have to be masked off
  // before comparing.
  UINT8 Attributes;
  UINT16 MaxPacketSize;
  // Falls at offset 6 and makes 7 bytes. Without the packing the compiler would round the size up
  // to 8, and the check below would stop the build.
  UINT8 Interval;
};
#pragma pack(pop)
static_assert(sizeof(EFI_USB_DEVICE_REQUEST) == 8, "USB device request layout");
static_assert(offsetof(EFI_USB_DEVICE_REQUEST, Length) == 6, "USB device request layout");
static_assert(sizeof(EFI_USB_DEVICE_DESCRIPTOR) == 18, "USB device descriptor layout");
static_assert(offsetof(EFI_USB_DEVICE_DESCRIPTOR, IdVendor) == 8, "USB device descriptor layout");
static_assert(offsetof(EFI_USB_DEVICE_DESCRIPTOR, NumConfigurations) == 17, "USB device descriptor layout");
static_assert(sizeof(EFI_USB_CONFIG_DESCRIPTOR) == 9, "USB configuration descriptor layout");
static_assert(offsetof(EFI_USB_CONFIG_DESCRIPTOR, NumInterfaces) == 4, "USB configuration descriptor layout");
static_assert(sizeof(EFI_USB_INTERFACE_DESCRIPTOR) == 9, "USB interface descriptor layout");
static_assert(offsetof(EFI_USB_INTERFACE_DESCRIPTOR, InterfaceClass) == 5, "USB interface descriptor layout");
static_assert(sizeof(EFI_USB_ENDPOINT_DESCRIPTOR) == 7, "USB endpoint descriptor layout");
static_assert(offsetof(EFI_USB_ENDPOINT_DESCRIPTOR, MaxPacketSize) == 4, "USB endpoint descriptor layout");
static_assert(offsetof(EFI_USB_ENDPOINT_DESCRIPTOR, Interval) == 6, "USB endpoint descriptor layout");

// Called by the USB stack with each completed interrupt transfer.
typedef EFI_STATUS(EFIAPI *EFI_ASYNC_USB_TRANSFER_CALLBACK)(VOID *Data, UINTN DataLength, VOID *Context,
                                                            UINT32 Status);

struct EFI_USB_IO_PROTOCOL;
struct EFI_USB_IO_PROTOCOL {
  // Reports twice: the EFI status returned and the USB result in Status. ReadReportDescriptor
  // ignores both and lets the parser judge the bytes in its zeroed buffer.
  EFI_STATUS(EFIAPI *UsbControlTransfer)(EFI_USB_IO_PROTOCOL *This, EFI_USB_DEVICE_REQUEST *Request,
                                         EFI_USB_DATA_DIRECTION Direction, UINT32 Timeout, VOID *Data,
                                         UINTN DataLength, UINT32 *Status);
  EFI_STATUS(EFIAPI *UsbBulkTransfer)(EFI_USB_IO_PROTOCOL *This, UINT8 DeviceEndpoint, VOID *Data,
                                      UINTN *DataLength, UINTN Timeout, UINT32 *Status);
  // TRUE for IsNewTransfer starts polling, FALSE ends it for the same endpoint, with the remaining
  // arguments zero or NULL. Context is handed to each callback, so the QEMU_TABLET given by
  // StartTabletReports must stay in place until StopTabletReports.
  EFI_STATUS(EFIAPI *UsbAsyncInterruptTransfer)(EFI_USB_IO_PROTOCOL *This, UINT8 DeviceEndpoint,
                                                BOOLEAN IsNewTransfer, UINTN PollingInterval, UINTN DataLength,
                                                EFI_ASYNC_USB_TRANSFER_CALLBACK InterruptCallBack, VOID *Context);
  EFI_STATUS(EFIAPI *UsbSyncInterruptTransfer)(EFI_USB_IO_PROTOCOL *This, UINT8 DeviceEndpoint, VOID *Data,
                                               UINTN *DataLength, UINTN Timeout, UINT32 *Status);
  EFI_STATUS(EFIAPI *UsbIsochronousTransfer)(EFI_USB_IO_PROTOCOL *This, UINT8 DeviceEndpoint, VOID *Data,
                                             UINTN DataLength, UINT32 *Status);
  EFI_STATUS(EFIAPI *UsbAsyncIsochronousTransfer)(EFI_USB_IO_PROTOCOL *This, UINT8 DeviceEndpoint, VOID *Data,
                                                  UINTN DataLength, EFI_ASYNC_USB_TRANSFER_CALLBACK IsochronousCallBack,
                                                  VOID *Context);
  EFI_STATUS(EFIAPI *UsbGetDeviceDescriptor)(EFI_USB_IO_PROTOCOL *This, EFI_USB_DEVICE_DESCRIPTOR *Descriptor);
  EFI_STATUS(EFIAPI *UsbGetConfigDescriptor)(EFI_USB_IO_PROTOCOL *This, EFI_USB_CONFIG_DESCRIPTOR *Descriptor);
  EFI_STATUS(EFIAPI *UsbGetInterfaceDescriptor)(EFI_USB_IO_PROTOCOL *This, EFI_USB_INTERFACE_DESCRIPTOR *Descriptor);
  // EndpointIndex counts from 0 up to NumEndpoints - 1 and is not the endpoint's address; the
  // address comes back in the descriptor.
  EFI_STATUS(EFIAPI *UsbGetEndpointDescriptor)(EFI_USB_IO_PROTOCOL *This, UINT8 EndpointIndex,
                                               EFI_USB_ENDPOINT_DESCRIPTOR *Descriptor);
  // The string is allocated for the caller, who releases it with FreePool.
  EFI_STATUS(EFIAPI *UsbGetStringDescriptor)(EFI_USB_IO_PROTOCOL *This, UINT16 LangID, UINT8 StringID,
                                             CHAR16 **String);
  EFI_STATUS(EFIAPI *UsbGetSupportedLanguages)(EFI_USB_IO_PROTOCOL *This, UINT16 **LangIDTable, UINT16 *TableSize);
  EFI_STATUS(EFIAPI *UsbPortReset)(EFI_USB_IO_PROTOCOL *This);
};
// The protocol has no header, so slot n is at 4 * n: UsbGetEndpointDescriptor, slot 9, is at 36,
// and 13 pointers make 52 bytes.
static_assert(offsetof(EFI_USB_IO_PROTOCOL, UsbAsyncInterruptTransfer) == 2 * 4, "USB I/O layout");
static_assert(offsetof(EFI_USB_IO_PROTOCOL, UsbGetInterfaceDescriptor) == 8 * 4, "USB I/O layout");
static_assert(offsetof(EFI_USB_IO_PROTOCOL, UsbGetEndpointDescriptor) == 9 * 4, "USB I/O layout");
static_assert(sizeof(EFI_USB_IO_PROTOCOL) == 13 * 4, "USB I/O layout");
// clang-format on
