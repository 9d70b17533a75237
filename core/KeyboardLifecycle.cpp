// Keyboard lifecycle: initialize, stop, show and hide, the modifier cell
// records of the full draw, and the keyboard listener.
#include "OnScreenKeyboardPrivate.h"
#include "conin/VirtualConIn.h"
#include "pointer/Pointer.h"
#include "render/Render.h"
#include "render/pictures/KeyPictures.h"

// 20 ms in units of 100 ns.
#define POLL_TIMER_PERIOD 200000u

// Tells the keyboard listener, found once and then kept, that the keyboard
// came onto the screen (Shown) or left it.
STATIC VOID TellKeyboardListener(BOOLEAN Shown) {
  if (EFI_ERROR(LocateIfMissing(&gKeyboardListenerProtocolGuid, (VOID **)&mKeyboardListener))) {
    return;
  }
  if (Shown) {
    mKeyboardListener->OnKeyboardShown(mKeyboardListener);
  } else {
    mKeyboardListener->OnKeyboardHidden(mKeyboardListener);
  }
}

// Finds the first text console whose handle also carries a graphics output.
STATIC EFI_STATUS FindTextConsole(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  UINTN HandleCount = 0;
  EFI_HANDLE *Handles = NULL;
  EFI_STATUS Status = gBS->LocateHandleBuffer(ByProtocol, &gEfiSimpleTextOutProtocolGuid, NULL, &HandleCount, &Handles);
  if (EFI_ERROR(Status)) {
    HandleCount = 0;
  }
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *Found = NULL;
  for (UINTN Index = 0; Index < HandleCount && Handles != NULL; Index++) {
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *TextOut = NULL;
    Status = gBS->HandleProtocol(Handles[Index], &gEfiSimpleTextOutProtocolGuid, (VOID **)&TextOut);
    if (EFI_ERROR(Status) || TextOut == NULL) {
      continue;
    }
    Status = gBS->OpenProtocol(Handles[Index], &gEfiGraphicsOutputProtocolGuid, NULL, NULL, Handles[Index],
                               EFI_OPEN_PROTOCOL_TEST_PROTOCOL);
    if (!EFI_ERROR(Status)) {
      Found = TextOut;
      break;
    }
  }
  if (Handles != NULL) {
    gBS->FreePool(Handles);
  }
  Private->TextOut = Found;
  return Found != NULL ? EFI_SUCCESS : EFI_NOT_FOUND;
}

// Text grid, text origin and keyboard place for the current screen mode.
STATIC VOID ComputeShowGeometry(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *TextOut = Private->TextOut;
  if (TextOut->Mode != NULL) {
    TextOut->QueryMode(TextOut, (UINTN)TextOut->Mode->Mode, &Private->TextColumns, &Private->TextRows);
  }
  ComputeTextOrigin(Private);
  ComputeDefaultKeyboardPlace(Private, Private->CellWidth, Private->CellHeight);
  if (!mKeyboardMoved) {
    Private->KeyboardX = Private->DefaultKeyboardX;
    Private->KeyboardY = Private->DefaultKeyboardY;
  }
  Private->KeyboardRight = Private->KeyboardX + Private->KeyboardWidth;
  Private->KeyboardBottom = Private->KeyboardY + Private->KeyboardHeight;
  Private->HasCapsLockKey = FALSE;
  Private->HasShiftKey = FALSE;
}

// TRUE while the live lock state has CapsLock on.
STATIC BOOLEAN CapsLockIsOn(VOID) {
  return (mVirtualConIn.CurrentKey.KeyData.KeyState.KeyToggleState & EFI_CAPS_LOCK_ACTIVE) != 0;
}

// Notes the screen position and cell index of a modifier cell, which its
// latch and release redraws need.
STATIC VOID NoteModifierCell(UINTN *CellX, UINTN *CellY, UINTN *CellIndex, UINTN X, UINTN Y, UINTN Index) {
  *CellX = X;
  *CellY = Y;
  *CellIndex = Index;
}

// Draws every cell of the current layout straight onto the screen and notes
// where the modifier cells went. The whole draw, legends included, runs at
// TPL_NOTIFY, so that no timer's redraw comes between its cells: one raise
// rather than one per cell.
STATIC VOID DrawAllKeys(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  BOOLEAN CapsLock = CapsLockIsOn();
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  for (UINTN Row = 0; Row < Private->Rows; Row++) {
    UINTN Y = Private->KeyboardY + Row * Private->CellHeight;
    for (UINTN Column = 0; Column < Private->Columns; Column++) {
      UINTN X = Private->KeyboardX + Column * Private->CellWidth;
      UINTN Index = Private->Columns * Row + Column;
      const KEY_MAP_ENTRY *Entry = &mCurrentKeyMap[Index];

      const KEY_CAP_IMAGE *Picture = Entry->Picture;
      if (ComposeKeyLegend(Private, (UINT8)Index, X, Y)) {
        if (!IsLetterScanCode(Entry->MakeCode)) {
          Picture = Private->LegendBuffer;
        } else if (mLetterKeyCount > 0 && mLetterKeyCount <= LETTER_KEY_COUNT) {
          LETTER_KEY_RECORD *Letter = &Private->LetterKeys[mLetterKeyCount - 1];
          Picture = CapsLock ? Letter->UpperImage : Letter->LowerImage;
        }
      }
      DrawKeyCapAtNotify(Private, Picture, X, Y, Index, FALSE);

      switch (Entry->MakeCode) {
        case SCAN_CODE_CTRL:
          NoteModifierCell(&Private->CtrlKeyX, &Private->CtrlKeyY, &mCtrlKeyIndex, X, Y, Index);
          break;
        case SCAN_CODE_LEFT_SHIFT:
          NoteModifierCell(&Private->ShiftKeyX, &Private->ShiftKeyY, &mShiftKeyIndex, X, Y, Index);
          Private->HasShiftKey = TRUE;
          break;
        case SCAN_CODE_ALT: NoteModifierCell(&Private->AltKeyX, &Private->AltKeyY, &mAltKeyIndex, X, Y, Index); break;
        case SCAN_CODE_CAPS_LOCK:
          NoteModifierCell(&Private->CapsLockKeyX, &Private->CapsLockKeyY, &mCapsLockKeyIndex, X, Y, Index);
          Private->HasCapsLockKey = TRUE;
          if (CapsLock) {
            DrawKeyCapAtNotify(Private, mCapsLockOnKeyImage, X, Y, Index, TRUE);
          }
          break;
        default: break;
      }
    }
  }
  gBS->RestoreTPL(OldTpl);
}

// Puts the background that this show saved back over the keyboard
// rectangle, clipped to the screen. A buffer whose capture failed, or that
// no show filled, holds no screen and is never drawn.
STATIC VOID RestoreSavedBackground(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  BOOLEAN Saved = mBackgroundSaved;
  mBackgroundSaved = FALSE;
  if (!Saved || Private->CallerManagedScreen || Private->SavedBackground == NULL) {
    return;
  }
  BltKeyboardArea(Private, Private->SavedBackground, EfiBltBufferToVideo);
}

// Readies the keyboard for showing: cell size, buffers, console input and the
// graphics and pointer devices. A repeated call makes only what is missing.
EFI_STATUS EFIAPI InitializeKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  Private->CellWidth = KEY_CELL_WIDTH;
  Private->CellHeight = KEY_CELL_HEIGHT;
  if (Private->Initialized) {
    return EFI_SUCCESS;
  }

  AllocateKeyboardBuffers(Private, KEY_CELL_WIDTH, KEY_CELL_HEIGHT);
  // A console input left behind by a failed uninstall is kept, never doubled.
  // One that cannot be installed leaves the driver uninitialized, so that the
  // next call tries again.
  if (mVirtualConIn.ConInHandle == NULL) {
    EFI_STATUS Status = InstallVirtualConIn(Private);
    if (EFI_ERROR(Status)) {
      return Status;
    }
  }
  if (EFI_ERROR(LocateIfMissing(&gEfiGraphicsOutputProtocolGuid, (VOID **)&Private->Gop))) {
    return EFI_NOT_FOUND;
  }
  if (EFI_ERROR(LocateIfMissing(&gPointerDeviceProtocolGuid, (VOID **)&Private->PointerDevice))) {
    return EFI_NOT_FOUND;
  }
  Private->Initialized = TRUE;
  return EFI_SUCCESS;
}

// Undoes a successful initialization: hides, closes the poll timer, frees the
// buffers and removes the console input.
EFI_STATUS EFIAPI StopKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  if (!Private->Initialized) {
    return EFI_SUCCESS;
  }
  This->HideKeyboard(This);
  // The timer goes before the buffers, so no tick reaches freed memory.
  if (Private->PollTimerEvent != NULL) {
    gBS->SetTimer(Private->PollTimerEvent, TimerCancel, 0);
    gBS->CloseEvent(Private->PollTimerEvent);
    Private->PollTimerEvent = NULL;
  }
  FreeKeyboardBuffers(Private);
  UninstallVirtualConIn();
  Private->Initialized = FALSE;
  return EFI_SUCCESS;
}

// Puts the keyboard on the screen, over a saved copy of what was there, and
// starts polling the pointer.
EFI_STATUS EFIAPI ShowKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  if (Private->KeyboardVisible) {
    return EFI_SUCCESS;
  }
  // Before initialization, or after a stop, there is nothing to draw from.
  if (!Private->Initialized) {
    return EFI_NOT_READY;
  }

  if (EFI_ERROR(LocateIfMissing(&gEfiGraphicsOutputProtocolGuid, (VOID **)&Private->Gop))) {
    return EFI_NOT_FOUND;
  }
  QueryKeyCellSize(Private);
  // Read once, so that the size and the test come from one graphics output;
  // one without a current mode gives no screen to draw on.
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = Private->Gop;
  if (Gop == NULL || Gop->Mode == NULL || Gop->Mode->Info == NULL) {
    return EFI_NOT_FOUND;
  }
  Private->ScreenWidth = Gop->Mode->Info->HorizontalResolution;
  Private->ScreenHeight = Gop->Mode->Info->VerticalResolution;
  // A failed allocation must not give a keyboard that cannot be drawn, or
  // one whose background cannot be put back; the screen of a caller who
  // manages it is never put back, and ScreenCapture serves only slot 6.
  if (mCurrentKeyMap == NULL || Private->KeyboardImage == NULL || Private->KeyboardWidth == 0 ||
      Private->KeyboardHeight == 0 || (Private->SavedBackground == NULL && !Private->CallerManagedScreen)) {
    return EFI_NOT_READY;
  }

  if (EFI_ERROR(LocateIfMissing(&gPointerDeviceProtocolGuid, (VOID **)&Private->PointerDevice))) {
    return EFI_NOT_FOUND;
  }
  if (EFI_ERROR(LocateIfMissing(&gEfiHiiFontProtocolGuid, (VOID **)&Private->HiiFont))) {
    return EFI_NOT_FOUND;
  }
  if (Private->TextOut == NULL && EFI_ERROR(FindTextConsole(Private))) {
    return EFI_NOT_FOUND;
  }

  ComputeShowGeometry(Private);
  mBackgroundSaved = FALSE;
  if (!Private->CallerManagedScreen) {
    mBackgroundSaved = !EFI_ERROR(BltKeyboardArea(Private, Private->SavedBackground, EfiBltVideoToBltBuffer));
  }
  mLetterKeyCount = 0;
  mEnterDrawState = 1;
  DrawAllKeys(Private);
  FreeAndClear((VOID **)&Private->LegendBuffer);
  if (!Private->CallerManagedScreen) {
    CaptureKeyboardArea(Private, Private->KeyboardImage);
  }
  mKeyboardImageDrawn = TRUE;

  if (Private->PollTimerEvent == NULL) {
    EFI_STATUS EventStatus = gBS->CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_NOTIFY, KeyboardPollTimerNotify,
                                              Private, &Private->PollTimerEvent);
    if (EFI_ERROR(EventStatus)) {
      // An unpolled keyboard would stay on the screen, and the next show
      // would save it as its background.
      Private->PollTimerEvent = NULL;
      RestoreSavedBackground(Private);
      return EventStatus;
    }
  }
  EFI_STATUS Status = gBS->SetTimer(Private->PollTimerEvent, TimerPeriodic, POLL_TIMER_PERIOD);
  if (EFI_ERROR(Status)) {
    gBS->CloseEvent(Private->PollTimerEvent);
    Private->PollTimerEvent = NULL;
  }

  Private->PointerDevice->SetRange(Private->PointerDevice, 0, 0, (UINT32)Private->ScreenWidth,
                                   (UINT32)Private->ScreenHeight);
  Private->KeyboardVisible = TRUE;
  Private->Protocol.KeyboardShown = TRUE;
  TellKeyboardListener(TRUE);
  return Status;
}

// Stops polling, releases latched modifiers and restores the screen under the
// keyboard.
EFI_STATUS EFIAPI HideKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  if (!Private->KeyboardVisible) {
    return EFI_NOT_FOUND;
  }
  // No event after a show whose SetTimer failed: nothing to cancel.
  EFI_STATUS Status = EFI_SUCCESS;
  if (Private->PollTimerEvent != NULL) {
    Status = gBS->SetTimer(Private->PollTimerEvent, TimerCancel, 0);
  }
  Private->Hiding = TRUE;
  if (Private->HighlightShown) {
    SetKeyHighlight(Private, Private->HighlightX, Private->HighlightY, Private->CellWidth, Private->CellHeight, FALSE);
  }
  // Still visible here, so latched cells are redrawn before the restore.
  ReleaseModifierKeys();
  RestoreSavedBackground(Private);
  Private->KeyboardVisible = FALSE;
  Private->Protocol.KeyboardShown = FALSE;
  Private->Hiding = FALSE;
  TellKeyboardListener(FALSE);
  return Status;
}
