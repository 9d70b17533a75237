// Stand-in for the platform's DISPLAY_MODE_PROTOCOL: GetDisplayMode (slot 10,
// called with no arguments) answers a mode that the test sets.
#pragma once

#include "PlatformServices.h"
#include "Uefi.h"

namespace Sim {

// Installs the service on a new handle (firmware side, notifications run)
// answering Mode; a service already installed is removed first.
EFI_HANDLE InstallDisplayMode(UINTN Mode);
// Removes the service if it is installed.
void UninstallDisplayMode();
// GetDisplayMode calls since the last InstallDisplayMode.
unsigned DisplayModeQueryCount();

}  // namespace Sim
