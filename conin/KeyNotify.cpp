// Toggle state and key notifications: SetState, the registration list and
// the dispatch that runs the matching registrations for every keystroke.
#include "conin/VirtualConIn.h"
#include "core/OnScreenKeyboardPrivate.h"
#include "pointer/Pointer.h"

#define TOGGLE_STATE_LOCK_BITS   (EFI_SCROLL_LOCK_ACTIVE | EFI_NUM_LOCK_ACTIVE | EFI_CAPS_LOCK_ACTIVE)
#define SHIFT_STATE_CONTROL_BITS (EFI_RIGHT_CONTROL_PRESSED | EFI_LEFT_CONTROL_PRESSED)
#define SHIFT_STATE_ALT_BITS     (EFI_RIGHT_ALT_PRESSED | EFI_LEFT_ALT_PRESSED)

// SetState of EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL and KEY_RECORD_PROTOCOL:
// switches the three locks. A request of the valid bit alone would switch
// every lock off by accident and is refused; 0xC0 does it on purpose.
EFI_STATUS EFIAPI VirtualConInSetState(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, EFI_KEY_TOGGLE_STATE *KeyToggleState) {
  (VOID) This;
  if (KeyToggleState == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  EFI_KEY_TOGGLE_STATE Request = *KeyToggleState;
  if ((Request & EFI_TOGGLE_STATE_VALID) == 0 || (Request & (TOGGLE_STATE_LOCK_BITS | EFI_KEY_STATE_EXPOSED)) == 0) {
    return EFI_UNSUPPORTED;
  }

  // A CapsLock key from a timer must not fall between the change and its
  // redraw, or the screen would show the other state.
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  EFI_KEY_TOGGLE_STATE *Live = &mVirtualConIn.CurrentKey.KeyData.KeyState.KeyToggleState;
  EFI_KEY_TOGGLE_STATE Before = *Live;
  *Live = (EFI_KEY_TOGGLE_STATE)((Before & ~TOGGLE_STATE_LOCK_BITS) | (Request & TOGGLE_STATE_LOCK_BITS));
  if (((Before ^ *Live) & EFI_CAPS_LOCK_ACTIVE) != 0) {
    if ((*Live & EFI_CAPS_LOCK_ACTIVE) != 0) {
      DrawCapsLockOn();
    } else {
      DrawCapsLockOff();
    }
  }
  gBS->RestoreTPL(OldTpl);
  return EFI_SUCCESS;
}

// RegisterKeyNotify of both interfaces: appends a registration. The entry is
// filled before it is linked, so a dispatch never meets a half-made one.
EFI_STATUS EFIAPI VirtualConInRegisterKeyNotify(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, EFI_KEY_DATA *KeyData,
                                                EFI_KEY_NOTIFY_FUNCTION KeyNotificationFunction, VOID **NotifyHandle) {
  (VOID) This;
  if (KeyData == NULL || KeyNotificationFunction == NULL || NotifyHandle == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  KEY_NOTIFY_ENTRY *Entry = NULL;
  EFI_STATUS Status = gBS->AllocatePool(EfiRuntimeServicesData, sizeof(KEY_NOTIFY_ENTRY), (VOID **)&Entry);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  gBS->CopyMem(&Entry->KeyData, KeyData, sizeof(Entry->KeyData));
  Entry->NotifyFn = KeyNotificationFunction;
  Entry->Next = NULL;

  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  Entry->Prev = mKeyNotifyLast;
  if (mKeyNotifyLast == NULL) {
    mKeyNotifyFirst = Entry;
  } else {
    mKeyNotifyLast->Next = Entry;
  }
  mKeyNotifyLast = Entry;
  gBS->RestoreTPL(OldTpl);

  *NotifyHandle = Entry;
  return EFI_SUCCESS;
}

// UnregisterKeyNotify of both interfaces. An entry taken out while a
// dispatch runs may be the one that dispatch goes to next: it keeps its Next
// link, is marked by a NULL NotifyFn and waits on the pending list (chained
// through Prev) until the outermost dispatch ends.
EFI_STATUS EFIAPI VirtualConInUnregisterKeyNotify(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, VOID *NotificationHandle) {
  (VOID) This;
  if (NotificationHandle == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  KEY_NOTIFY_ENTRY *Entry = mKeyNotifyFirst;
  while (Entry != NULL && Entry != NotificationHandle) {
    Entry = Entry->Next;
  }
  if (Entry == NULL) {
    gBS->RestoreTPL(OldTpl);
    return EFI_INVALID_PARAMETER;
  }

  if (Entry == mKeyNotifyLast) {
    mKeyNotifyLast = Entry->Prev;
  } else {
    Entry->Next->Prev = Entry->Prev;
  }
  if (Entry == mKeyNotifyFirst) {
    mKeyNotifyFirst = Entry->Next;
  } else {
    Entry->Prev->Next = Entry->Next;
  }

  BOOLEAN FreeNow = mKeyNotifyDispatchDepth == 0;
  if (!FreeNow) {
    Entry->NotifyFn = NULL;
    Entry->Prev = mKeyNotifyPendingFree;
    mKeyNotifyPendingFree = Entry;
  }
  gBS->RestoreTPL(OldTpl);

  if (FreeNow) {
    gBS->FreePool(Entry);
  }
  return EFI_SUCCESS;
}

// Drops every registration from the list, for a new installation. The
// entries are not freed: their registrants may still hold the handles, and a
// freed address could come back as a new registration's handle.
VOID EmptyKeyNotifyList(VOID) {
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  mKeyNotifyFirst = NULL;
  mKeyNotifyLast = NULL;
  gBS->RestoreTPL(OldTpl);
}

// TRUE when the registration's key data asks for Keystroke. Shift,
// Control and Alt are each matched as a group, left and right alike.
STATIC BOOLEAN KeyNotifyMatches(const EFI_KEY_DATA *Wanted, const EFI_KEY_DATA *Keystroke) {
  if (Wanted->Key.ScanCode != 0 && Wanted->Key.ScanCode != Keystroke->Key.ScanCode) {
    return FALSE;
  }
  if (Wanted->Key.UnicodeChar != Keystroke->Key.UnicodeChar) {
    return FALSE;
  }
  UINT32 WantedShift = Wanted->KeyState.KeyShiftState;
  if ((WantedShift & EFI_SHIFT_STATE_VALID) != 0) {
    static constexpr UINT32 Groups[] = {SHIFT_STATE_SHIFT_BITS, SHIFT_STATE_CONTROL_BITS, SHIFT_STATE_ALT_BITS};
    for (UINT32 Group : Groups) {
      if ((WantedShift & Group) != 0 && (Keystroke->KeyState.KeyShiftState & Group) == 0) {
        return FALSE;
      }
    }
  }
  EFI_KEY_TOGGLE_STATE WantedToggle = Wanted->KeyState.KeyToggleState;
  return (WantedToggle & EFI_TOGGLE_STATE_VALID) == 0 || WantedToggle == Keystroke->KeyState.KeyToggleState;
}

// Frees the entries unregistered while dispatches ran.
STATIC VOID FreePendingKeyNotify(KEY_NOTIFY_ENTRY *Entry) {
  while (Entry != NULL) {
    KEY_NOTIFY_ENTRY *Prev = Entry->Prev;
    gBS->FreePool(Entry);
    Entry = Prev;
  }
}

// Runs, in registration order, every registration that matches Keystroke.
// The matching uses a copy taken at the start (the state without
// EFI_KEY_STATE_EXPOSED), and each function gets a fresh copy of Keystroke,
// so that neither a function that changes its argument nor one that changes
// the live state decides what the functions after it see.
VOID DispatchKeyNotify(EFI_KEY_DATA *Keystroke) {
  EFI_KEY_DATA Produced = *Keystroke;
  EFI_KEY_DATA Matched = Produced;
  Matched.KeyState.KeyToggleState &= (EFI_KEY_TOGGLE_STATE)~EFI_KEY_STATE_EXPOSED;

  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  mKeyNotifyDispatchDepth++;
  for (KEY_NOTIFY_ENTRY *Entry = mKeyNotifyFirst; Entry != NULL;) {
    // A function may unregister its successor: that entry stays readable
    // until the outermost dispatch ends and is skipped by its NULL NotifyFn.
    KEY_NOTIFY_ENTRY *Next = Entry->Next;
    EFI_KEY_NOTIFY_FUNCTION NotifyFn = Entry->NotifyFn;
    if (NotifyFn != NULL && KeyNotifyMatches(&Entry->KeyData, &Matched)) {
      EFI_KEY_DATA Given = Produced;
      NotifyFn(&Given);
    }
    Entry = Next;
  }
  mKeyNotifyDispatchDepth--;
  KEY_NOTIFY_ENTRY *Pending = NULL;
  if (mKeyNotifyDispatchDepth == 0) {
    Pending = mKeyNotifyPendingFree;
    mKeyNotifyPendingFree = NULL;
  }
  gBS->RestoreTPL(OldTpl);
  FreePendingKeyNotify(Pending);
}
