// Puts every module global of the driver back to zero, as a fresh load of
// the image gives them. The lists in UefiGlobals.h and core/ModuleGlobals.h
// name them all, so a global added there is reset here as well.
#include "DriverHarness.h"

#include "conin/VirtualConIn.h"
#include "core/ModuleGlobals.h"

#include <cstring>

#define ZERO_GLOBAL(Type, Name) std::memset(static_cast<void *>(&(Name)), 0, sizeof(Name));

// Zeroes each listed global.
void ResetDriverGlobals() {
  UEFI_GLOBALS(ZERO_GLOBAL)
  DRIVER_GLOBALS(ZERO_GLOBAL)
}
