// What the simulated devices share: the call serial, pixel text and the
// plumbing of installing a device.
#include "SimDeviceInternal.h"

#include <cstdio>

namespace Sim {
namespace {
UINT64 mDeviceSerial = 0;
}  // namespace

// A pixel's four bytes, for failure messages.
std::string PixelText(const PIXEL &P) {
  char Text[40];
  std::snprintf(Text, sizeof(Text), "B=%02X G=%02X R=%02X X=%02X", P.Blue, P.Green, P.Red, P.Reserved);
  return Text;
}

namespace Internal {

// One counter for all devices, so tests can order calls across them.
UINT64 NextDeviceSerial() { return ++mDeviceSerial; }

// Countdown fault shared by Blt and QueryMode: Skip calls pass, then Times
// calls fail (kAlways: all of them).
bool TakeFault(unsigned &Skip, unsigned &Times) {
  if (Times == 0) {
    return false;
  }
  if (Skip > 0) {
    Skip--;
    return false;
  }
  if (Times != kAlways) {
    Times--;
  }
  return true;
}

// Installs Interface under Guid for a device; refuses a second install.
EFI_HANDLE InstallDevice(const char *What, EFI_HANDLE Current, EFI_HANDLE Handle, EFI_GUID *Guid, VOID *Interface) {
  if (Current != NULL) {
    Fail(std::string(What) + " installed twice");
    return Current;
  }
  return InstallProtocol(Handle, Guid, Interface);
}

// True while Interface still sits on Handle (a Reset drops the database).
bool StillInstalled(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID *Interface) {
  return Handle != NULL && IsHandle(Handle) && InterfaceOn(Handle, Guid) == Interface;
}

// Takes a device's interface out of the database if it is still there.
EFI_STATUS UninstallDevice(EFI_HANDLE *Handle, const EFI_GUID *Guid, VOID *Interface) {
  if (!StillInstalled(*Handle, Guid, Interface)) {
    *Handle = NULL;
    return EFI_NOT_FOUND;
  }
  EFI_STATUS Status = UninstallProtocol(*Handle, Guid, Interface);
  if (!EFI_ERROR(Status)) {
    *Handle = NULL;
  }
  return Status;
}

// "A,B,C,D", for messages and traces.
std::string RectText(UINT32 A, UINT32 B, UINT32 C, UINT32 D) {
  return std::to_string(A) + "," + std::to_string(B) + "," + std::to_string(C) + "," + std::to_string(D);
}

}  // namespace Internal
}  // namespace Sim
