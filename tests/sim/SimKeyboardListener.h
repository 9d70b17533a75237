// Stand-in for KEYBOARD_LISTENER_PROTOCOL: counts and records the driver's
// OnKeyboardShown and OnKeyboardHidden calls.
#pragma once

#include "PlatformServices.h"
#include "Uefi.h"

#include <functional>
#include <utility>
#include <vector>

namespace Sim {

struct ListenerCall {
  bool Shown;        // OnKeyboardShown (true) or OnKeyboardHidden (false)
  bool ThisMatched;  // This was the installed interface
  EFI_TPL Tpl;       // the TPL the call ran at
};

// Installs the listener on a new handle (firmware side, notifications run)
// with an empty record; a listener already installed is removed first.
EFI_HANDLE InstallKeyboardListener();
// Removes the listener if it is installed; the record stays.
void UninstallKeyboardListener();
// The installed interface, or NULL.
KEYBOARD_LISTENER_PROTOCOL *KeyboardListenerInterface();

// Calls since the last InstallKeyboardListener, in order.
const std::vector<ListenerCall> &ListenerCalls();
unsigned ListenerShownCount();
unsigned ListenerHiddenCount();
// Runs inside every call, after it is recorded (e.g. to look at the
// keyboard's state at that moment); cleared by InstallKeyboardListener.
void SetListenerHook(std::function<void(bool Shown)> Hook);

}  // namespace Sim
