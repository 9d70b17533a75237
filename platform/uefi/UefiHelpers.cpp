// Pool blocks and protocol lookups kept in pointer fields.
#include "UefiHelpers.h"

#include "UefiGlobals.h"

// Allocates Size bytes of boot-services pool into *Field while it is NULL, so
// a repeated set-up makes only what is missing; a failure leaves NULL, and a
// zero Size allocates nothing.
VOID AllocateIfMissing(VOID **Field, UINTN Size) {
  if (*Field != NULL || Size == 0) {
    return;
  }
  VOID *Buffer = NULL;
  if (EFI_ERROR(gBS->AllocatePool(EfiBootServicesData, Size, &Buffer))) {
    Buffer = NULL;
  }
  *Field = Buffer;
}

// Frees the pool block in *Field, if there is one, and clears the field so
// that it never names freed memory.
VOID FreeAndClear(VOID **Field) {
  if (*Field != NULL) {
    gBS->FreePool(*Field);
    *Field = NULL;
  }
}

// Looks a protocol up into *Interface while it is NULL. The field is written
// only on success, so a failed lookup never clears what an arrival
// notification may set meanwhile. EFI_NOT_FOUND when nothing was found.
EFI_STATUS LocateIfMissing(EFI_GUID *Guid, VOID **Interface) {
  if (*Interface != NULL) {
    return EFI_SUCCESS;
  }
  VOID *Found = NULL;
  EFI_STATUS Status = gBS->LocateProtocol(Guid, NULL, &Found);
  if (EFI_ERROR(Status) || Found == NULL) {
    return EFI_NOT_FOUND;
  }
  *Interface = Found;
  return EFI_SUCCESS;
}
