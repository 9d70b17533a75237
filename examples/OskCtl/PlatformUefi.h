// The UEFI definitions that OskCtl brings itself, standing in for a
// platform's own UEFI headers: the standard types that the published headers
// expect when OSK_USE_PLATFORM_UEFI_TYPES is defined (see
// include/UefiBaseTypes.h), and the few tables, protocols and status codes
// that the application uses. IA32 only; members after the last one used are
// left out. Written from the UEFI and UEFI Shell specifications' layouts, in
// the style of an SDK of its own (untagged structures), so that the published
// headers are seen to rely on the standard type names alone.
#pragma once
// Not formatted: the protocol members keep their arguments beside their names.
// clang-format off

#ifdef __cplusplus
#define PLATFORM_ALIGN8 alignas(8)
#define PLATFORM_STATIC_ASSERT(Condition, Message) static_assert(Condition, Message)
#else
#define PLATFORM_ALIGN8 _Alignas(8)
#define PLATFORM_STATIC_ASSERT(Condition, Message) _Static_assert(Condition, Message)
#endif
#define PLATFORM_OFFSET_OF(Type, Member) __builtin_offsetof(Type, Member)

typedef unsigned char      UINT8;
typedef unsigned short     UINT16;
typedef unsigned int       UINT32;
typedef unsigned long long UINT64;
typedef int                INT32;
typedef UINT32             UINTN;
typedef INT32              INTN;
typedef UINT8              BOOLEAN;
typedef char               CHAR8;
typedef UINT16             CHAR16;
typedef void               VOID;

typedef UINTN EFI_STATUS;
typedef VOID *EFI_HANDLE;
typedef VOID *EFI_EVENT;
typedef UINTN EFI_TPL;

PLATFORM_STATIC_ASSERT(sizeof(VOID *) == 4 && sizeof(UINTN) == 4, "IA32");

#define EFIAPI
#define TRUE  ((BOOLEAN)1)
#define FALSE ((BOOLEAN)0)
#ifndef NULL
#define NULL ((VOID *)0)
#endif

// Status codes: errors have the top bit set; warnings do not.
#define EFI_ERROR_BIT             0x80000000u
#define EFI_ERROR(Status)         (((Status) & EFI_ERROR_BIT) != 0)
#define EFI_SUCCESS               ((EFI_STATUS)0)
#define EFI_INVALID_PARAMETER     ((EFI_STATUS)(EFI_ERROR_BIT | 2u))
#define EFI_NOT_FOUND             ((EFI_STATUS)(EFI_ERROR_BIT | 14u))

typedef struct {
  UINT32 Data1;
  UINT16 Data2;
  UINT16 Data3;
  UINT8  Data4[8];
} EFI_GUID;

typedef struct {
  UINT8 Blue;
  UINT8 Green;
  UINT8 Red;
  UINT8 Reserved;
} EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

// Only passed on: SetGraphicsOutput takes the one the application found.
typedef struct _EFI_GRAPHICS_OUTPUT_PROTOCOL EFI_GRAPHICS_OUTPUT_PROTOCOL;

#define EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID \
  { 0x9042a9de, 0x23dc, 0x4a38, { 0x96, 0xfb, 0x7a, 0xde, 0xd0, 0x80, 0x51, 0x6a } }

typedef struct {
  UINT16 ScanCode;
  CHAR16 UnicodeChar;
} EFI_INPUT_KEY;

typedef UINT8 EFI_KEY_TOGGLE_STATE;

typedef struct {
  UINT32 KeyShiftState;
  EFI_KEY_TOGGLE_STATE KeyToggleState;
} EFI_KEY_STATE;

typedef struct {
  EFI_INPUT_KEY Key;
  EFI_KEY_STATE KeyState;
} EFI_KEY_DATA;

typedef EFI_STATUS(EFIAPI *EFI_KEY_NOTIFY_FUNCTION)(EFI_KEY_DATA *KeyData);

typedef struct {
  PLATFORM_ALIGN8 UINT64 Signature;
  UINT32 Revision;
  UINT32 HeaderSize;
  UINT32 CRC32;
  UINT32 Reserved;
} EFI_TABLE_HEADER;

typedef struct _EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;
struct _EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL {
  VOID *Reset;
  EFI_STATUS(EFIAPI *OutputString)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, CHAR16 *String);
};

typedef enum { AllHandles = 0, ByRegisterNotify = 1, ByProtocol = 2 } EFI_LOCATE_SEARCH_TYPE;

// Boot Services by their place in the table; the unused ones are spacers.
typedef struct {
  EFI_TABLE_HEADER Hdr;
  VOID *Services0To5[6];  // RaiseTPL to AllocatePool
  EFI_STATUS(EFIAPI *FreePool)(VOID *Buffer);
  VOID *Services7To15[9];  // CreateEvent to UninstallProtocolInterface
  EFI_STATUS(EFIAPI *HandleProtocol)(EFI_HANDLE Handle, EFI_GUID *Protocol, VOID **Interface);
  VOID *Services17To35[19];  // Reserved to ProtocolsPerHandle
  EFI_STATUS(EFIAPI *LocateHandleBuffer)(EFI_LOCATE_SEARCH_TYPE SearchType, EFI_GUID *Protocol, VOID *SearchKey,
                                         UINTN *NoHandles, EFI_HANDLE **Buffer);
  EFI_STATUS(EFIAPI *LocateProtocol)(EFI_GUID *Protocol, VOID *Registration, VOID **Interface);
} EFI_BOOT_SERVICES;
PLATFORM_STATIC_ASSERT(PLATFORM_OFFSET_OF(EFI_BOOT_SERVICES, FreePool) == 24 + 6 * 4, "Boot Services slot 6");
PLATFORM_STATIC_ASSERT(PLATFORM_OFFSET_OF(EFI_BOOT_SERVICES, HandleProtocol) == 24 + 16 * 4, "Boot Services slot 16");
PLATFORM_STATIC_ASSERT(PLATFORM_OFFSET_OF(EFI_BOOT_SERVICES, LocateHandleBuffer) == 24 + 36 * 4,
                       "Boot Services slot 36");
PLATFORM_STATIC_ASSERT(PLATFORM_OFFSET_OF(EFI_BOOT_SERVICES, LocateProtocol) == 24 + 37 * 4, "Boot Services slot 37");

typedef struct {
  EFI_TABLE_HEADER Hdr;
  CHAR16 *FirmwareVendor;
  UINT32 FirmwareRevision;
  EFI_HANDLE ConsoleInHandle;
  VOID *ConIn;
  EFI_HANDLE ConsoleOutHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *ConOut;
  EFI_HANDLE StandardErrorHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *StdErr;
  VOID *RuntimeServices;
  EFI_BOOT_SERVICES *BootServices;
} EFI_SYSTEM_TABLE;
PLATFORM_STATIC_ASSERT(PLATFORM_OFFSET_OF(EFI_SYSTEM_TABLE, ConOut) == 44, "system table layout");
PLATFORM_STATIC_ASSERT(PLATFORM_OFFSET_OF(EFI_SYSTEM_TABLE, BootServices) == 60, "system table layout");

// Memory type of an image's code: a runtime driver's is EfiRuntimeServicesCode.
#define EfiLoaderCode          1u
#define EfiBootServicesCode    3u
#define EfiRuntimeServicesCode 5u

typedef struct {
  UINT32 Revision;
  EFI_HANDLE ParentHandle;
  EFI_SYSTEM_TABLE *SystemTable;
  EFI_HANDLE DeviceHandle;
  VOID *FilePath;
  VOID *Reserved;
  UINT32 LoadOptionsSize;
  VOID *LoadOptions;
  VOID *ImageBase;
  PLATFORM_ALIGN8 UINT64 ImageSize;
  UINT32 ImageCodeType;
  UINT32 ImageDataType;
} EFI_LOADED_IMAGE_PROTOCOL;
PLATFORM_STATIC_ASSERT(PLATFORM_OFFSET_OF(EFI_LOADED_IMAGE_PROTOCOL, LoadOptions) == 28, "loaded image layout");
PLATFORM_STATIC_ASSERT(PLATFORM_OFFSET_OF(EFI_LOADED_IMAGE_PROTOCOL, ImageSize) == 40, "loaded image layout");
PLATFORM_STATIC_ASSERT(PLATFORM_OFFSET_OF(EFI_LOADED_IMAGE_PROTOCOL, ImageCodeType) == 48, "loaded image layout");

#define EFI_LOADED_IMAGE_PROTOCOL_GUID \
  { 0x5b1b31a1, 0x9562, 0x11d2, { 0x8e, 0x3f, 0x00, 0xa0, 0xc9, 0x69, 0x72, 0x3b } }

// What the UEFI Shell installs on the image handle of each application it
// starts: the command line as words (Argv[0] is the command itself) and the
// standard file handles.
typedef struct {
  CHAR16 **Argv;
  UINTN Argc;
  VOID *StdIn;
  VOID *StdOut;
  VOID *StdErr;
} EFI_SHELL_PARAMETERS_PROTOCOL;
PLATFORM_STATIC_ASSERT(sizeof(EFI_SHELL_PARAMETERS_PROTOCOL) == 20, "shell parameters layout");

#define EFI_SHELL_PARAMETERS_PROTOCOL_GUID \
  { 0x752f3136, 0x4e16, 0x4fdc, { 0xa2, 0x2a, 0xe5, 0xf4, 0x68, 0x12, 0xf4, 0xca } }
// clang-format on
