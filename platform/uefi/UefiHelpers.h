// Small Boot Services helpers for pointer fields that the driver fills once
// and empties again: pool blocks and located protocols.
#pragma once

#include "Uefi.h"

VOID AllocateIfMissing(VOID **Field, UINTN Size);
VOID FreeAndClear(VOID **Field);
EFI_STATUS LocateIfMissing(EFI_GUID *Guid, VOID **Interface);
