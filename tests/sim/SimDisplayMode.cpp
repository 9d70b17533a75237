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

DisplayModeState mDisplayMode;

UINTN EFIAPI GetDisplayMode(VOID) {
  mDisplayMode.Queries++;
  return mDisplayMode.Mode;
}

}  // namespace

EFI_HANDLE InstallDisplayMode(UINTN Mode) {
  UninstallDisplayMode();
  mDisplayMode = DisplayModeState{};
  mDisplayMode.Interface.GetDisplayMode = GetDisplayMode;
  mDisplayMode.Mode = Mode;
  mDisplayMode.Handle = InstallProtocol(NULL, &kDisplayModeGuid, &mDisplayMode.Interface);
  return mDisplayMode.Handle;
}

void UninstallDisplayMode() {
  // A Reset since the install has dropped the handle already.
  if (mDisplayMode.Handle != NULL && IsHandle(mDisplayMode.Handle) &&
      HasProtocol(mDisplayMode.Handle, &kDisplayModeGuid)) {
    UninstallProtocol(mDisplayMode.Handle, &kDisplayModeGuid, &mDisplayMode.Interface);
  }
  mDisplayMode.Handle = NULL;
}

unsigned DisplayModeQueryCount() { return mDisplayMode.Queries; }

}  // namespace Sim
