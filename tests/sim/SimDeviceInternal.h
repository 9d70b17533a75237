// Plumbing shared by the simulated devices, for their own sources only.
#pragma once

#include "SimBootInternal.h"
#include "SimDeviceCommon.h"

#include <string>

namespace Sim {
namespace Internal {

UINT64 NextDeviceSerial();
bool TakeFault(unsigned &Skip, unsigned &Times);
EFI_HANDLE InstallDevice(const char *What, EFI_HANDLE Current, EFI_HANDLE Handle, EFI_GUID *Guid, VOID *Interface);
bool StillInstalled(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID *Interface);
EFI_STATUS UninstallDevice(EFI_HANDLE *Handle, const EFI_GUID *Guid, VOID *Interface);
std::string RectText(UINT32 A, UINT32 B, UINT32 C, UINT32 D);

}  // namespace Internal
}  // namespace Sim
