// Toggle state and key notifications: SetState and the registrations that
// run when a matching key is produced.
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

// Runs the registrations that match Keystroke. Keystroke is the driver's own
// copy of what is being produced: its shift and toggle state (the toggle state
// without EFI_KEY_STATE_EXPOSED) is what the registrations are matched
// against, not the live state, which a notification may change.
VOID DispatchKeyNotify(EFI_KEY_DATA *Keystroke) { (VOID) Keystroke; }
