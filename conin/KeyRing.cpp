// Key ring and key reads: the 16-slot ring between the key path and the
// console readers, the reset, read and wait members, partial keystrokes and
// the platform's key-read hook.
#include "UefiGlobals.h"
#include "UefiHelpers.h"
#include "conin/VirtualConIn.h"
#include "pointer/Pointer.h"

// The slot after Slot, wrapping at the end of the buffer.
STATIC VIRTUAL_KEY_RECORD *NextRingSlot(VIRTUAL_KEY_RECORD *Slot) {
  VIRTUAL_KEY_RECORD *Next = Slot + 1;
  return Next == mVirtualConIn.RingEnd ? mVirtualConIn.RingStart : Next;
}

// Offers a copy of Record to the key notifications and then to the ring.
// The copy is taken first: a notification that reads a key releases the
// modifiers, which rewrites the record the caller passed.
VOID EnqueueKeyRecord(VIRTUAL_KEY_RECORD *Record) {
  VIRTUAL_KEY_RECORD Key;
  gBS->CopyMem(&Key, Record, sizeof(Key));
  DispatchKeyNotify(&Key.KeyData);

  // Submissions run at TPL_NOTIFY; raising again keeps the slot write whole
  // for any other caller.
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  VIRTUAL_KEY_RECORD *Tail = mVirtualConIn.RingTail;
  if (Tail != NULL && NextRingSlot(Tail) != mVirtualConIn.RingHead) {
    gBS->CopyMem(Tail, &Key, sizeof(Key));
    mVirtualConIn.RingTail = NextRingSlot(Tail);
  }
  gBS->RestoreTPL(OldTpl);
}

// Takes the oldest record and hands its first Size bytes (4, 12 or 20) to
// Buffer, after the key-read hook has seen it. Every record taken releases
// the latched modifiers.
EFI_STATUS DequeueKeyRecord(VOID *Buffer, UINT8 Size) {
  VIRTUAL_KEY_RECORD Key;
  // A key notification may read while an interrupted read is half done:
  // taking the record and moving the head is one step.
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  VIRTUAL_KEY_RECORD *Head = mVirtualConIn.RingHead;
  if (Head == mVirtualConIn.RingTail) {
    gBS->RestoreTPL(OldTpl);
    return EFI_NOT_READY;
  }
  gBS->CopyMem(&Key, Head, sizeof(Key));
  mVirtualConIn.RingHead = NextRingSlot(Head);
  gBS->RestoreTPL(OldTpl);

  Key.ReadMarkA = 1;
  Key.ReadMarkB = 1;

  if (!EFI_ERROR(LocateIfMissing(&gKeyReadHookProtocolGuid, (VOID **)&mKeyReadHook))) {
    mKeyReadHook->OnKeyRead(mKeyReadHook, &Key);
  }

  // A character already carries its Shift.
  if (Key.KeyData.Key.UnicodeChar != 0) {
    Key.KeyData.KeyState.KeyShiftState &= ~(UINT32)SHIFT_STATE_SHIFT_BITS;
  }

  ReleaseModifierKeys();

  gBS->CopyMem(Buffer, &Key, Size);
  return EFI_SUCCESS;
}

// Reports a modifier held down with nothing typed since: the live state with
// an empty key, marked EFI_KEY_STATE_EXPOSED.
EFI_STATUS ReadPartialKeyStroke(EFI_KEY_DATA *KeyData) {
  EFI_KEY_DATA Current;
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  gBS->CopyMem(&Current, &mVirtualConIn.CurrentKey.KeyData, sizeof(Current));
  gBS->RestoreTPL(OldTpl);

  if (Current.Key.ScanCode != 0 || Current.Key.UnicodeChar != 0 ||
      (Current.KeyState.KeyShiftState & ~EFI_SHIFT_STATE_VALID) == 0) {
    return EFI_NOT_READY;
  }
  Current.KeyState.KeyToggleState |= EFI_KEY_STATE_EXPOSED;
  gBS->CopyMem(KeyData, &Current, sizeof(Current));
  return EFI_SUCCESS;
}

// Discards every queued record; the live state and the latches stay.
STATIC EFI_STATUS ResetKeyRing(VOID) {
  // A key queued by a timer during the reset is either discarded with the
  // rest or queued whole afterwards.
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  if (mVirtualConIn.RingStart != NULL) {
    mVirtualConIn.RingHead = mVirtualConIn.RingStart;
    mVirtualConIn.RingTail = mVirtualConIn.RingStart;
    gBS->SetMem(mVirtualConIn.RingStart, KEY_RING_BYTES, 0);
  }
  gBS->RestoreTPL(OldTpl);
  return EFI_SUCCESS;
}

// Reset of EFI_SIMPLE_TEXT_INPUT_PROTOCOL.
EFI_STATUS EFIAPI VirtualConInReset(EFI_SIMPLE_TEXT_INPUT_PROTOCOL *This, BOOLEAN ExtendedVerification) {
  (VOID) This;
  (VOID) ExtendedVerification;
  return ResetKeyRing();
}

// Reset of EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL and KEY_RECORD_PROTOCOL.
EFI_STATUS EFIAPI VirtualConInResetEx(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, BOOLEAN ExtendedVerification) {
  (VOID) This;
  (VOID) ExtendedVerification;
  return ResetKeyRing();
}

// ReadKeyStroke: the oldest key; no partial keystroke, and an empty ring
// leaves Key as it was.
EFI_STATUS EFIAPI VirtualConInReadKeyStroke(EFI_SIMPLE_TEXT_INPUT_PROTOCOL *This, EFI_INPUT_KEY *Key) {
  (VOID) This;
  if (Key == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  return DequeueKeyRecord(Key, sizeof(EFI_INPUT_KEY));
}

// The read of the two extended interfaces: the first Size bytes of the oldest
// record, else a partial keystroke in the key data at the start of Buffer,
// else EFI_NOT_READY with Buffer zeroed.
STATIC EFI_STATUS ReadKeyOrPartialKeyStroke(VOID *Buffer, UINT8 Size) {
  if (Buffer == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  if (!EFI_ERROR(DequeueKeyRecord(Buffer, Size))) {
    return EFI_SUCCESS;
  }
  gBS->SetMem(Buffer, Size, 0);
  return ReadPartialKeyStroke(static_cast<EFI_KEY_DATA *>(Buffer));
}

// ReadKeyStrokeEx: the oldest key data, else a partial keystroke.
EFI_STATUS EFIAPI VirtualConInReadKeyStrokeEx(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *This, EFI_KEY_DATA *KeyData) {
  (VOID) This;
  return ReadKeyOrPartialKeyStroke(KeyData, sizeof(EFI_KEY_DATA));
}

// ReadKeyRecord: as ReadKeyStrokeEx, with the whole 20-byte record (its key
// data comes first).
EFI_STATUS EFIAPI VirtualConInReadKeyRecord(KEY_RECORD_PROTOCOL *This, VIRTUAL_KEY_RECORD *Record) {
  (VOID) This;
  return ReadKeyOrPartialKeyStroke(Record, sizeof(VIRTUAL_KEY_RECORD));
}

// Notify function of the three wait events: signals while a key waits.
VOID EFIAPI VirtualConInWaitForKey(EFI_EVENT Event, VOID *Context) {
  (VOID) Context;
  if (mVirtualConIn.RingHead != mVirtualConIn.RingTail) {
    gBS->SignalEvent(Event);
  }
}
