// The key-read hook stand-in.
#include "SimKeyReadHook.h"

#include "SimBootServices.h"

#include <gtest/gtest.h>

namespace Sim {

namespace {
// The hook last installed; it keeps answering after an uninstall, as the
// driver keeps an interface it has found.
KeyReadHook *mInstalledHook = nullptr;
}  // namespace

KeyReadHook::KeyReadHook() { mHook.Protocol.OnKeyRead = OnKeyRead; }

KeyReadHook::~KeyReadHook() {
  if (mHandle != NULL && InterfaceOn(mHandle, &gKeyReadHookProtocolGuid) == &mHook.Protocol) {
    Uninstall();
  }
  if (mInstalledHook == this) {
    mInstalledHook = nullptr;
  }
}

void KeyReadHook::Install() {
  if (mHandle == NULL) {
    mHandle = InstallProtocol(NULL, &gKeyReadHookProtocolGuid, &mHook.Protocol);
    mInstalledHook = this;
  }
}

void KeyReadHook::Uninstall() {
  if (mHandle != NULL) {
    UninstallProtocol(mHandle, &gKeyReadHookProtocolGuid, &mHook.Protocol);
    mHandle = NULL;
  }
}

EFI_STATUS EFIAPI KeyReadHook::OnKeyRead(KEY_READ_HOOK_PROTOCOL *This, VIRTUAL_KEY_RECORD *Record) {
  KeyReadHook *Self = mInstalledHook;
  if (Self == nullptr) {
    ADD_FAILURE() << "sim: OnKeyRead called after its key-read hook was destroyed";
    return EFI_SUCCESS;
  }
  if (This != &Self->mHook.Protocol) {
    Self->mWrongThisCount++;
  }
  Self->mSeen.push_back(*Record);
  if (Self->mChange) {
    Self->mChange(Record);
  }
  return EFI_SUCCESS;
}

}  // namespace Sim
