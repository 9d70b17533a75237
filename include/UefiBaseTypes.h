// The standard UEFI types that the published headers use, valid C11 and C++.
// The project's Uefi.h builds on it. A platform with UEFI definitions of its
// own defines OSK_USE_PLATFORM_UEFI_TYPES and includes them before any header
// of include/: this file then defines no type, only the two macros below.
#pragma once

// A compile-time check that C11 and C++ both accept; a platform may predefine it.
#ifndef OSK_STATIC_ASSERT
#ifdef __cplusplus
#define OSK_STATIC_ASSERT(Condition, Message) static_assert(Condition, Message)
#else
#define OSK_STATIC_ASSERT(Condition, Message) _Static_assert(Condition, Message)
#endif
#endif

// Byte offset of a member, for the layout checks; a platform may predefine it.
#ifndef OSK_OFFSET_OF
#if defined(__GNUC__) || defined(__clang__)
#define OSK_OFFSET_OF(Type, Member) __builtin_offsetof(Type, Member)
#else
#include <stddef.h>
#define OSK_OFFSET_OF(Type, Member) offsetof(Type, Member)
#endif
#endif

// The GUID variables have C linkage, so that C and C++ code share them.
#ifdef __cplusplus
#define OSK_EXTERN_C extern "C"
#else
#define OSK_EXTERN_C extern
#endif

#ifndef OSK_USE_PLATFORM_UEFI_TYPES

#include <stddef.h>
#include <stdint.h>

typedef uint8_t UINT8;
typedef int8_t INT8;
typedef uint16_t UINT16;
typedef int16_t INT16;
typedef uint32_t UINT32;
typedef int32_t INT32;
typedef uint64_t UINT64;
typedef int64_t INT64;
typedef uintptr_t UINTN;
typedef intptr_t INTN;
typedef UINT8 BOOLEAN;
typedef char CHAR8;
// C++ code writes u"" literals; C11 freestanding has no char16_t type.
#ifdef __cplusplus
typedef char16_t CHAR16;
#else
typedef uint16_t CHAR16;
#endif
typedef void VOID;

typedef UINTN EFI_STATUS;
typedef VOID *EFI_HANDLE;
typedef VOID *EFI_EVENT;
typedef UINTN EFI_TPL;
typedef UINT64 EFI_PHYSICAL_ADDRESS;

#define TRUE  ((BOOLEAN)1)
#define FALSE ((BOOLEAN)0)

// IA32 UEFI uses the C calling convention, which is the default of both builds.
#define EFIAPI
#define IN
#define OUT
#define OPTIONAL
#define CONST  const
#define STATIC static

OSK_STATIC_ASSERT(sizeof(UINTN) == 4, "UINTN is 32 bits on IA32");
OSK_STATIC_ASSERT(sizeof(VOID *) == 4, "pointers are 32 bits on IA32");
OSK_STATIC_ASSERT(sizeof(BOOLEAN) == 1, "BOOLEAN is one byte");
OSK_STATIC_ASSERT(sizeof(CHAR16) == 2, "CHAR16 is two bytes");

typedef struct EFI_GUID {
  UINT32 Data1;
  UINT16 Data2;
  UINT16 Data3;
  UINT8 Data4[8];
} EFI_GUID;
OSK_STATIC_ASSERT(sizeof(EFI_GUID) == 16, "EFI_GUID layout");

typedef struct EFI_GRAPHICS_OUTPUT_BLT_PIXEL {
  UINT8 Blue;
  UINT8 Green;
  UINT8 Red;
  UINT8 Reserved;
} EFI_GRAPHICS_OUTPUT_BLT_PIXEL;
OSK_STATIC_ASSERT(sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL) == 4, "BLT pixel layout");

// Completed by Uefi.h; the published headers only pass pointers to it.
typedef struct EFI_GRAPHICS_OUTPUT_PROTOCOL EFI_GRAPHICS_OUTPUT_PROTOCOL;

typedef struct EFI_INPUT_KEY {
  UINT16 ScanCode;
  CHAR16 UnicodeChar;
} EFI_INPUT_KEY;
OSK_STATIC_ASSERT(sizeof(EFI_INPUT_KEY) == 4, "EFI_INPUT_KEY layout");

typedef UINT8 EFI_KEY_TOGGLE_STATE;

typedef struct EFI_KEY_STATE {
  UINT32 KeyShiftState;
  EFI_KEY_TOGGLE_STATE KeyToggleState;
} EFI_KEY_STATE;
OSK_STATIC_ASSERT(sizeof(EFI_KEY_STATE) == 8, "EFI_KEY_STATE layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(EFI_KEY_STATE, KeyToggleState) == 4, "EFI_KEY_STATE layout");

typedef struct EFI_KEY_DATA {
  EFI_INPUT_KEY Key;
  EFI_KEY_STATE KeyState;
} EFI_KEY_DATA;
OSK_STATIC_ASSERT(sizeof(EFI_KEY_DATA) == 12, "EFI_KEY_DATA layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(EFI_KEY_DATA, KeyState) == 4, "EFI_KEY_DATA layout");

typedef EFI_STATUS(EFIAPI *EFI_KEY_NOTIFY_FUNCTION)(EFI_KEY_DATA *KeyData);

#endif  // OSK_USE_PLATFORM_UEFI_TYPES
