// Stand-in for the keyboard listener.
#include "SimKeyboardListener.h"

#include "SimBootServices.h"

namespace Sim {
namespace {

// Own copy, so that the simulated firmware does not depend on the driver.
EFI_GUID kKeyboardListenerGuid = KEYBOARD_LISTENER_PROTOCOL_GUID;

struct ListenerState {
  KEYBOARD_LISTENER_PROTOCOL Interface;
  EFI_HANDLE Handle;
  std::vector<ListenerCall> Calls;
  std::function<void(bool)> Hook;
};

ListenerState mListener;

void Record(KEYBOARD_LISTENER_PROTOCOL *This, bool Shown) {
  mListener.Calls.push_back(ListenerCall{Shown, This == &mListener.Interface, CurrentTpl()});
  if (mListener.Hook) {
    mListener.Hook(Shown);
  }
}

EFI_STATUS EFIAPI OnKeyboardShown(KEYBOARD_LISTENER_PROTOCOL *This) {
  Record(This, true);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI OnKeyboardHidden(KEYBOARD_LISTENER_PROTOCOL *This) {
  Record(This, false);
  return EFI_SUCCESS;
}

unsigned CountCalls(bool Shown) {
  unsigned Count = 0;
  for (const ListenerCall &Call : mListener.Calls) {
    Count += Call.Shown == Shown ? 1 : 0;
  }
  return Count;
}

}  // namespace

EFI_HANDLE InstallKeyboardListener() {
  UninstallKeyboardListener();
  mListener = ListenerState{};
  mListener.Interface.OnKeyboardShown = OnKeyboardShown;
  mListener.Interface.OnKeyboardHidden = OnKeyboardHidden;
  mListener.Handle = InstallProtocol(NULL, &kKeyboardListenerGuid, &mListener.Interface);
  return mListener.Handle;
}

void UninstallKeyboardListener() {
  // A Reset since the install has dropped the handle already.
  if (mListener.Handle != NULL && IsHandle(mListener.Handle) && HasProtocol(mListener.Handle, &kKeyboardListenerGuid)) {
    UninstallProtocol(mListener.Handle, &kKeyboardListenerGuid, &mListener.Interface);
  }
  mListener.Handle = NULL;
}

KEYBOARD_LISTENER_PROTOCOL *KeyboardListenerInterface() {
  return (mListener.Handle != NULL && IsHandle(mListener.Handle)) ? &mListener.Interface : NULL;
}

const std::vector<ListenerCall> &ListenerCalls() { return mListener.Calls; }

unsigned ListenerShownCount() { return CountCalls(true); }

unsigned ListenerHiddenCount() { return CountCalls(false); }

void SetListenerHook(std::function<void(bool Shown)> Hook) { mListener.Hook = std::move(Hook); }

}  // namespace Sim
