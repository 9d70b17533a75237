// Shared by the firmware rig's boot application and its resident helper:
// port I/O, the 0xE9 debug console, and small memory helpers. Both images
// reach the driver only through its published protocol.
#pragma once

#include "Uefi.h"

// Firmware tables of the image that links this code, kept by its entry.
extern EFI_SYSTEM_TABLE *gRigST;
extern EFI_BOOT_SERVICES *gRigBS;
extern EFI_HANDLE gRigImageHandle;

// Keeps the tables of the running image.
VOID RigKeepTables(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);

// QEMU's devices that the runner watches.
#define RIG_DEBUG_CONSOLE_PORT 0xE9  // isa-debugcon: every byte lands in the runner's log
#define RIG_EXIT_PORT          0xF4  // isa-debug-exit: value v ends QEMU with (v << 1) | 1
// A 16550 at the COM3 address, which no firmware serial driver claims, so
// that no terminal driver takes the runner's acknowledgements first.
#define RIG_ACK_UART_PORT 0x3E8

inline VOID RigOutByte(UINT16 Port, UINT8 Value) { __asm__ __volatile__("outb %0, %1" : : "a"(Value), "Nd"(Port)); }

inline UINT8 RigInByte(UINT16 Port) {
  UINT8 Value;
  __asm__ __volatile__("inb %1, %0" : "=a"(Value) : "Nd"(Port));
  return Value;
}

// Writes to the debug console. Format directives: %a (CHAR8 string),
// %s (CHAR16 string, low bytes), %u (UINTN decimal), %x (UINTN hex),
// %r (EFI_STATUS by name where known, else hex), %% (percent).
VOID RigPrint(const CHAR8 *Format, ...);

// Name of a status for the log ("EFI_NOT_FOUND"), or NULL if not a common one.
const CHAR8 *RigStatusName(EFI_STATUS Status);

// Byte helpers for code that may not use the C library.
UINTN RigStrLen(const CHAR8 *String);
BOOLEAN RigStrEq(const CHAR8 *A, const CHAR8 *B);
VOID RigZero(VOID *Buffer, UINTN Size);
