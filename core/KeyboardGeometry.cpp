// Geometry, position and image slots, the capture of the keyboard area, and
// the one clipped Blt through which the keyboard rectangle meets the screen.
#include "OnScreenKeyboardPrivate.h"
#include "render/Render.h"

// Gap between the default keyboard's bottom edge and the screen's.
#define KEYBOARD_BOTTOM_MARGIN 38u

// The top-left pixel of the text area, centred on the screen, from the
// recorded screen size and text grid.
VOID ComputeTextOrigin(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  Private->TextOriginX = (Private->ScreenWidth - Private->TextColumns * TEXT_CELL_WIDTH) >> 1;
  Private->TextOriginY = (Private->ScreenHeight - Private->TextRows * TEXT_CELL_HEIGHT) >> 1;
}

// The default keyboard place for cells of CellWidth x CellHeight: centred
// across the screen, its bottom edge KEYBOARD_BOTTOM_MARGIN above the
// screen's.
VOID ComputeDefaultKeyboardPlace(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN CellWidth, UINTN CellHeight) {
  Private->DefaultKeyboardX = (Private->ScreenWidth >> 1) - ((Private->Columns * CellWidth) >> 1);
  Private->DefaultKeyboardY = Private->ScreenHeight - Private->Rows * CellHeight - KEYBOARD_BOTTOM_MARGIN;
}

// Clips one axis: a run of Length pixels from Position (wrapping at 2^32)
// against [0, Screen). Offset is where the visible part starts in the run.
STATIC BOOLEAN ClipSpan(UINTN Position, UINTN Length, UINTN Screen, UINTN *Offset, UINTN *Start, UINTN *Visible) {
  if (Length == 0 || Screen == 0) {
    return FALSE;
  }
  if (Position < Screen) {
    *Offset = 0;
    *Start = Position;
    *Visible = (Length < Screen - Position) ? Length : Screen - Position;
    return TRUE;
  }
  // Position is past the far edge or, wrapped, before the near one; only a run
  // that wraps back to 0 reaches the screen.
  UINTN Skip = (UINTN)0 - Position;
  if (Skip >= Length) {
    return FALSE;
  }
  *Offset = Skip;
  *Start = 0;
  *Visible = (Length - Skip < Screen) ? Length - Skip : Screen;
  return TRUE;
}

// The screen that Blt really addresses on Gop: its live mode, so that a mode
// change since the last show is honoured; the recorded size otherwise.
STATIC VOID GetScreenSize(ON_SCREEN_KEYBOARD_PRIVATE *Private, EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop, UINTN *Width,
                          UINTN *Height) {
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE *Mode = Gop->Mode;
  if (Mode != NULL && Mode->Info != NULL) {
    *Width = Mode->Info->HorizontalResolution;
    *Height = Mode->Info->VerticalResolution;
  } else {
    *Width = Private->ScreenWidth;
    *Height = Private->ScreenHeight;
  }
}

// Clips the rectangle (X, Y, Width, Height) to the screen of Gop; FALSE when
// there is no Gop or no pixel of it is on the screen. Gop is passed in, so that
// one drawing call clips and draws on the same graphics output.
BOOLEAN ClipToScreen(ON_SCREEN_KEYBOARD_PRIVATE *Private, EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop, UINTN X, UINTN Y,
                     UINTN Width, UINTN Height, SCREEN_CLIP *Clip) {
  if (Gop == NULL) {
    return FALSE;
  }
  UINTN ScreenWidth;
  UINTN ScreenHeight;
  GetScreenSize(Private, Gop, &ScreenWidth, &ScreenHeight);
  return ClipSpan(X, Width, ScreenWidth, &Clip->SourceX, &Clip->DestinationX, &Clip->Width) &&
         ClipSpan(Y, Height, ScreenHeight, &Clip->SourceY, &Clip->DestinationY, &Clip->Height);
}

// One Blt on Gop between Buffer (Height rows of Width pixels) and the
// on-screen part of the rectangle at (X, Y), so that nothing off the screen is
// read or written. EFI_SUCCESS when nothing of it is on the screen,
// EFI_NOT_READY without Gop, EFI_INVALID_PARAMETER for a NULL Buffer or
// another operation, otherwise the status of Blt.
EFI_STATUS BltScreenBlock(ON_SCREEN_KEYBOARD_PRIVATE *Private, EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop,
                          EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation, UINTN X,
                          UINTN Y, UINTN Width, UINTN Height) {
  if (Buffer == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  if (Gop == NULL) {
    return EFI_NOT_READY;
  }
  SCREEN_CLIP Clip;
  if (!ClipToScreen(Private, Gop, X, Y, Width, Height, &Clip)) {
    return EFI_SUCCESS;
  }
  UINTN Delta = Width * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  if (Operation == EfiBltVideoToBltBuffer) {
    return Gop->Blt(Gop, Buffer, EfiBltVideoToBltBuffer, Clip.DestinationX, Clip.DestinationY, Clip.SourceX,
                    Clip.SourceY, Clip.Width, Clip.Height, Delta);
  }
  if (Operation == EfiBltBufferToVideo) {
    return Gop->Blt(Gop, Buffer, EfiBltBufferToVideo, Clip.SourceX, Clip.SourceY, Clip.DestinationX, Clip.DestinationY,
                    Clip.Width, Clip.Height, Delta);
  }
  return EFI_INVALID_PARAMETER;
}

// The keyboard rectangle against a keyboard-sized buffer: capture, restore
// and redraw all go through here.
EFI_STATUS BltKeyboardArea(ON_SCREEN_KEYBOARD_PRIVATE *Private, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer,
                           EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation) {
  // Gop is read once: an arrival at TPL_CALLBACK may replace it at any time.
  return BltScreenBlock(Private, Private->Gop, Buffer, Operation, Private->KeyboardX, Private->KeyboardY,
                        Private->KeyboardWidth, Private->KeyboardHeight);
}

// Reads the keyboard rectangle off the screen into Buffer (nothing for NULL).
VOID CaptureKeyboardArea(ON_SCREEN_KEYBOARD_PRIVATE *Private, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer) {
  BltKeyboardArea(Private, Buffer, EfiBltVideoToBltBuffer);
}

// Folds what others drew over the shown keyboard into the saved background,
// so that the next hide leaves it on the screen; TRUE when there was any.
BOOLEAN EFIAPI UpdateSavedBackground(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  // A key redraw at TPL_NOTIFY between the capture and the merge would make
  // the keyboard itself look like foreign drawing.
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  EFI_STATUS Status = BltKeyboardArea(Private, Private->ScreenCapture, EfiBltVideoToBltBuffer);
  BOOLEAN Changed = FALSE;
  // A failed capture leaves stale pixels in ScreenCapture: merging them would
  // spoil the saved background.
  if (!EFI_ERROR(Status) && Private->SavedBackground != NULL) {
    Changed = MergeSavedBackground(
        Private, Private->KeyboardWidth * Private->KeyboardHeight * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL));
  }
  gBS->RestoreTPL(OldTpl);
  return Changed;
}

// The keyboard's size in pixels for the current layout and cell size.
EFI_STATUS EFIAPI GetKeyboardSize(ON_SCREEN_KEYBOARD_PROTOCOL *This, UINTN *Width, UINTN *Height) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  if (Width == NULL || Height == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  *Width = Private->KeyboardWidth;
  *Height = Private->KeyboardHeight;
  return EFI_SUCCESS;
}

// Moves the keyboard to (X, Y) or back to its default place; a shown
// keyboard is taken down and shown again at the new place.
EFI_STATUS EFIAPI SetKeyboardPosition(ON_SCREEN_KEYBOARD_PROTOCOL *This, BOOLEAN UseDefault, UINTN Y, UINTN X) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  // Written so that no sum can wrap.
  if (X > Private->ScreenWidth || Private->KeyboardWidth > Private->ScreenWidth - X || Y > Private->ScreenHeight ||
      Private->KeyboardHeight > Private->ScreenHeight - Y) {
    return EFI_INVALID_PARAMETER;
  }
  if (X == Private->KeyboardX && Y == Private->KeyboardY) {
    return EFI_SUCCESS;
  }
  BOOLEAN WasShown = Private->KeyboardVisible;
  if (WasShown) {
    UpdateSavedBackground(This);
    HideKeyboard(This);
  }
  if (UseDefault) {
    Private->KeyboardX = Private->DefaultKeyboardX;
    Private->KeyboardY = Private->DefaultKeyboardY;
  } else {
    Private->KeyboardX = X;
    Private->KeyboardY = Y;
    mKeyboardMoved = TRUE;
  }
  if (WasShown) {
    ShowKeyboard(This);
  }
  return EFI_SUCCESS;
}

// The keyboard's current or default top-left pixel, Y first.
EFI_STATUS EFIAPI GetKeyboardPosition(ON_SCREEN_KEYBOARD_PROTOCOL *This, BOOLEAN Default, UINTN *Y, UINTN *X) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  if (Y == NULL || X == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  if (Default) {
    *Y = Private->DefaultKeyboardY;
    *X = Private->DefaultKeyboardX;
  } else {
    *Y = Private->KeyboardY;
    *X = Private->KeyboardX;
  }
  return EFI_SUCCESS;
}

// Replaces the pointer device that the driver reads and draws around.
EFI_STATUS EFIAPI SetPointerDevice(ON_SCREEN_KEYBOARD_PROTOCOL *This, POINTER_DEVICE_PROTOCOL *PointerDevice) {
  if (PointerDevice == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  KeyboardFromProtocol(This)->PointerDevice = PointerDevice;
  return EFI_SUCCESS;
}

// The graphics output to draw on, and whether its owner manages the screen
// under the keyboard (then a show saves and a hide restores nothing).
EFI_STATUS EFIAPI SetGraphicsOutput(ON_SCREEN_KEYBOARD_PROTOCOL *This, EFI_GRAPHICS_OUTPUT_PROTOCOL *GraphicsOutput,
                                    BOOLEAN CallerManaged) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  Private->Gop = GraphicsOutput;
  Private->CallerManagedScreen = (GraphicsOutput != NULL) ? CallerManaged : FALSE;
  return EFI_SUCCESS;
}

// Puts the keyboard as last drawn back on the screen, shown or not; fresh
// buffers that no show has drawn into hold pool, not a keyboard.
EFI_STATUS EFIAPI RedrawKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  // A tap on a layout toggle cell frees and replaces the image at
  // TPL_NOTIFY: no tick may come between taking it and drawing it.
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  if (mKeyboardImageDrawn && Private->KeyboardImage != NULL) {
    BltKeyboardArea(Private, Private->KeyboardImage, EfiBltBufferToVideo);
  }
  gBS->RestoreTPL(OldTpl);
  return EFI_SUCCESS;
}

// Copies the keyboard as last drawn into the caller's keyboard-sized buffer.
EFI_STATUS EFIAPI GetKeyboardImage(ON_SCREEN_KEYBOARD_PROTOCOL *This, VOID **Buffer) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  if (Buffer == NULL || *Buffer == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  // As in slot 15: the image and its size are taken and copied with no
  // layout switch of a tick in between.
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  EFI_STATUS Status = EFI_NOT_READY;
  if (Private->KeyboardImage != NULL) {
    gBS->CopyMem(*Buffer, Private->KeyboardImage,
                 Private->KeyboardWidth * Private->KeyboardHeight * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL));
    Status = EFI_SUCCESS;
  }
  gBS->RestoreTPL(OldTpl);
  return Status;
}
