// Toggle state and key notifications. Not built yet: SetState and the two
// registration members answer EFI_UNSUPPORTED, and no key notification runs.
#include "conin/VirtualConIn.h"

// SetState of EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL and KEY_RECORD_PROTOCOL.
EFI_STATUS EFIAPI VirtualConInSetState(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, EFI_KEY_TOGGLE_STATE *KeyToggleState) {
  (VOID) This;
  (VOID) KeyToggleState;
  return EFI_UNSUPPORTED;
}

// RegisterKeyNotify of both interfaces.
EFI_STATUS EFIAPI VirtualConInRegisterKeyNotify(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, EFI_KEY_DATA *KeyData,
                                                EFI_KEY_NOTIFY_FUNCTION KeyNotificationFunction,
                                                VOID **NotifyHandle) {
  (VOID) This;
  (VOID) KeyData;
  (VOID) KeyNotificationFunction;
  (VOID) NotifyHandle;
  return EFI_UNSUPPORTED;
}

// UnregisterKeyNotify of both interfaces.
EFI_STATUS EFIAPI VirtualConInUnregisterKeyNotify(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, VOID *NotificationHandle) {
  (VOID) This;
  (VOID) NotificationHandle;
  return EFI_UNSUPPORTED;
}

// Runs the registrations that match Keystroke; there are none yet.
VOID DispatchKeyNotify(EFI_KEY_DATA *Keystroke) { (VOID) Keystroke; }
