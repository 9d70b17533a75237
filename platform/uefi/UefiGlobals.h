// The firmware's tables as the image keeps them: every Boot Services call of
// the driver goes through gBS. SetUefiGlobals is the one place that sets them.
#pragma once

#include "Uefi.h"

// Type and name of each; the host tests zero them between tests from here.
#define UEFI_GLOBALS(X)       \
  X(EFI_SYSTEM_TABLE *, gST)  \
  X(EFI_BOOT_SERVICES *, gBS) \
  X(EFI_HANDLE, gImageHandle)

// Declare and define the globals of such a list.
#define DECLARE_MODULE_GLOBAL(Type, Name) extern Type Name;
#define DEFINE_MODULE_GLOBAL(Type, Name)  Type Name;

UEFI_GLOBALS(DECLARE_MODULE_GLOBAL)

VOID SetUefiGlobals(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);
