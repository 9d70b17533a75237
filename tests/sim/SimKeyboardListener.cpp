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

ListenerState gListener;

void Record(KEYBOARD_LISTENER_PROTOCOL *This, bool Shown) {
  gListener.Calls.push_back(ListenerCall{Shown, This == &gListener.Interface, CurrentTpl()});
  if (gListener.Hook) {
    gListener.Hook(Shown);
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
  for (const ListenerCall &Call : gListener.Calls) {
    Count += Call.Shown == Shown ? 1 : 0;
  }
  return Count;
}

}  // namespace

EFI_HANDLE InstallKeyboardListener() {
  UninstallKeyboardListener();
  gListener = ListenerState{};
  gListener.Interface.OnKeyboardShown = OnKeyboardShown;
  gListener.Interface.OnKeyboardHidden = OnKeyboardHidden;
  gListener.Handle = InstallProtocol(NULL, &kKeyboardListenerGuid, &gListener.Interface);
  return gListener.Handle;
}

void UninstallKeyboardListener() {
  // A Reset since the install has dropped the handle already.
  if (gListener.Handle != NULL && IsHandle(gListener.Handle) &&
      HasProtocol(gListener.Handle, &kKeyboardListenerGuid)) {
    UninstallProtocol(gListener.Handle, &kKeyboardListenerGuid, &gListener.Interface);
  }
  gListener.Handle = NULL;
}

KEYBOARD_LISTENER_PROTOCOL *KeyboardListenerInterface() {
  return (gListener.Handle != NULL && IsHandle(gListener.Handle)) ? &gListener.Interface : NULL;
}

const std::vector<ListenerCall> &ListenerCalls() { return gListener.Calls; }

unsigned ListenerShownCount() { return CountCalls(true); }

unsigned ListenerHiddenCount() { return CountCalls(false); }

void SetListenerHook(std::function<void(bool Shown)> Hook) { gListener.Hook = std::move(Hook); }

}  // namespace Sim
