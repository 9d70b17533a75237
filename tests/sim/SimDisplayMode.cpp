// Stand-in for the platform's display-mode service.
#include "SimDisplayMode.h"

#include "SimBootServices.h"

namespace Sim {
namespace {

// Own copy, so that the simulated firmware does not depend on the driver.
EFI_GUID kDisplayModeGuid = DISPLAY_MODE_PROTOCOL_GUID;

struct DisplayModeState {
  DISPLAY_MODE_PROTOCOL Interface;
  EFI_HANDLE Handle;
  UINTN Mode;
  unsigned Queries;
};

DisplayModeState gDisplayMode;

UINTN EFIAPI GetDisplayMode(VOID) {
  gDisplayMode.Queries++;
  return gDisplayMode.Mode;
}

}  // namespace

EFI_HANDLE InstallDisplayMode(UINTN Mode) {
  UninstallDisplayMode();
  gDisplayMode = DisplayModeState{};
  gDisplayMode.Interface.GetDisplayMode = GetDisplayMode;
  gDisplayMode.Mode = Mode;
  gDisplayMode.Handle = InstallProtocol(NULL, &kDisplayModeGuid, &gDisplayMode.Interface);
  return gDisplayMode.Handle;
}

void UninstallDisplayMode() {
  // A Reset since the install has dropped the handle already.
  if (gDisplayMode.Handle != NULL && IsHandle(gDisplayMode.Handle) &&
      HasProtocol(gDisplayMode.Handle, &kDisplayModeGuid)) {
    UninstallProtocol(gDisplayMode.Handle, &kDisplayModeGuid, &gDisplayMode.Interface);
  }
  gDisplayMode.Handle = NULL;
}

void SetDisplayMode(UINTN Mode) { gDisplayMode.Mode = Mode; }

unsigned DisplayModeQueryCount() { return gDisplayMode.Queries; }

DISPLAY_MODE_PROTOCOL *DisplayModeInterface() {
  return (gDisplayMode.Handle != NULL && IsHandle(gDisplayMode.Handle)) ? &gDisplayMode.Interface : NULL;
}

}  // namespace Sim
