// The key-read hook stand-in.
#include "SimKeyReadHook.h"

#include "SimBootServices.h"

#include <gtest/gtest.h>

namespace Sim {

namespace {
// The hook last installed; it keeps answering after an uninstall, as the
// driver keeps an interface it has found.
KeyReadHook *gInstalledHook = nullptr;
}  // namespace

KeyReadHook::KeyReadHook() {
  Hook_.Protocol.OnKeyRead = OnKeyRead;
}

KeyReadHook::~KeyReadHook() {
  if (Handle_ != NULL && InterfaceOn(Handle_, &gKeyReadHookProtocolGuid) == &Hook_.Protocol) {
    Uninstall();
  }
  if (gInstalledHook == this) {
    gInstalledHook = nullptr;
  }
}

void KeyReadHook::Install() {
  if (Handle_ == NULL) {
    Handle_ = InstallProtocol(NULL, &gKeyReadHookProtocolGuid, &Hook_.Protocol);
    gInstalledHook = this;
  }
}

void KeyReadHook::Uninstall() {
  if (Handle_ != NULL) {
    UninstallProtocol(Handle_, &gKeyReadHookProtocolGuid, &Hook_.Protocol);
    Handle_ = NULL;
  }
}

EFI_STATUS EFIAPI KeyReadHook::OnKeyRead(KEY_READ_HOOK_PROTOCOL *This, VIRTUAL_KEY_RECORD *Record) {
  KeyReadHook *Self = gInstalledHook;
  if (Self == nullptr) {
    ADD_FAILURE() << "sim: OnKeyRead called after its key-read hook was destroyed";
    return EFI_SUCCESS;
  }
  if (This != &Self->Hook_.Protocol) {
    Self->WrongThisCount_++;
  }
  Self->Seen_.push_back(*Record);
  if (Self->Change_) {
    Self->Change_(Record);
  }
  return EFI_SUCCESS;
}

}  // namespace Sim
