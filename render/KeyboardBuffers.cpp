// Keyboard buffers and key cell size: the keyboard-sized pixel buffers, the
// working copy of the layout, the letter pictures, and the display-mode query
// that can force 32x38 cells.
#include "core/OnScreenKeyboardPrivate.h"
#include "render/Render.h"
#include "render/layouts/KeyLayouts.h"

// The working copy of the table that LayoutIndex names, Columns x Rows records.
STATIC VOID BuildCurrentKeyMap(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  UINTN Count = Private->Columns * Private->Rows;
  AllocateIfMissing((VOID **)&mCurrentKeyMap, Count * sizeof(KEY_MAP_ENTRY));
  if (mCurrentKeyMap == NULL) {
    return;
  }
  const KEY_LAYOUT *Layout = GetKeyLayout(Private->LayoutIndex);
  UINTN TableCount = Layout->Columns * Layout->Rows;
  // The grid always matches the layout; never read past the table if not.
  UINTN Copied = Count < TableCount ? Count : TableCount;
  gBS->CopyMem(mCurrentKeyMap, (VOID *)Layout->Table, Copied * sizeof(KEY_MAP_ENTRY));
  if (Copied < Count) {
    gBS->SetMem(&mCurrentKeyMap[Copied], (Count - Copied) * sizeof(KEY_MAP_ENTRY), 0);
  }
}

// Screen, text and default keyboard geometry for the current modes.
STATIC VOID ComputeBufferGeometry(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN CellWidth, UINTN CellHeight) {
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = Private->Gop;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *TextOut = Private->TextOut;
  if (Gop == NULL || TextOut == NULL || Gop->Mode == NULL || Gop->Mode->Info == NULL || TextOut->Mode == NULL) {
    return;
  }
  TextOut->QueryMode(TextOut, (UINTN)TextOut->Mode->Mode, &Private->TextColumns, &Private->TextRows);
  Private->ScreenWidth = Gop->Mode->Info->HorizontalResolution;
  Private->ScreenHeight = Gop->Mode->Info->VerticalResolution;
  ComputeTextOrigin(Private);
  ComputeDefaultKeyboardPlace(Private, CellWidth, CellHeight);
  // A drawn keyboard stays where it is, or the hide would restore the wrong
  // rectangle.
  if (!Private->KeyboardVisible) {
    Private->KeyboardX = Private->DefaultKeyboardX;
    Private->KeyboardY = Private->DefaultKeyboardY;
  }
}

// Sizes the keyboard and makes whatever of its memory is missing.
VOID AllocateKeyboardBuffers(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN CellWidth, UINTN CellHeight) {
  Private->LegendWidth = KEY_PICTURE_WIDTH;
  Private->LegendHeight = KEY_PICTURE_HEIGHT;
  Private->KeyboardHeight = Private->Rows * CellHeight;
  Private->KeyboardWidth = Private->Columns * CellWidth;

  UINTN ImageSize = Private->KeyboardWidth * Private->KeyboardHeight * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  AllocateIfMissing((VOID **)&Private->SavedBackground, ImageSize);
  AllocateIfMissing((VOID **)&Private->ScreenCapture, ImageSize);
  AllocateIfMissing((VOID **)&Private->KeyboardImage, ImageSize);

  if (mCurrentKeyMap == NULL) {
    BuildCurrentKeyMap(Private);
  }

  UINTN LegendSize = (UINTN)Private->LegendWidth * Private->LegendHeight * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  for (UINTN Index = 0; Index < LETTER_KEY_COUNT; Index++) {
    AllocateIfMissing((VOID **)&Private->LetterKeys[Index].UpperImage, LegendSize);
    AllocateIfMissing((VOID **)&Private->LetterKeys[Index].LowerImage, LegendSize);
  }

  ComputeBufferGeometry(Private, CellWidth, CellHeight);
}

// Releases the layout copy and the three keyboard-sized buffers, whose sizes
// follow the layout's grid; the image then holds no drawn keyboard and the
// background no saved screen.
VOID FreeLayoutBuffers(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  FreeAndClear((VOID **)&mCurrentKeyMap);
  FreeAndClear((VOID **)&Private->SavedBackground);
  mBackgroundSaved = FALSE;
  FreeAndClear((VOID **)&Private->ScreenCapture);
  FreeAndClear((VOID **)&Private->KeyboardImage);
  mKeyboardImageDrawn = FALSE;
}

// Releases everything the keyboard's drawing allocated, except LegendBuffer,
// which lives only during a full draw.
VOID FreeKeyboardBuffers(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  FreeLayoutBuffers(Private);
  FreeAndClear((VOID **)&Private->CellBuffer);
  FreeAndClear((VOID **)&Private->WideKeyBuffer);
  for (UINTN Index = 0; Index < LETTER_KEY_COUNT; Index++) {
    FreeAndClear((VOID **)&Private->LetterKeys[Index].UpperImage);
    FreeAndClear((VOID **)&Private->LetterKeys[Index].LowerImage);
  }
  FreeAndClear((VOID **)&Private->FontDisplayInfo);
}

// In display mode 5 the key cells are 32x38, and the buffers are rebuilt if
// they were made for another size.
VOID QueryKeyCellSize(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  if (EFI_ERROR(LocateIfMissing(&gDisplayModeProtocolGuid, (VOID **)&mDisplayModeProtocol))) {
    return;
  }
  if (mDisplayModeProtocol->GetDisplayMode == NULL ||
      mDisplayModeProtocol->GetDisplayMode() != DISPLAY_MODE_KEY_CELLS_32X38) {
    return;
  }
  if (Private->CellWidth != KEY_CELL_WIDTH || Private->CellHeight != KEY_CELL_HEIGHT) {
    FreeKeyboardBuffers(Private);
    AllocateKeyboardBuffers(Private, KEY_CELL_WIDTH, KEY_CELL_HEIGHT);
  }
  Private->CellWidth = KEY_CELL_WIDTH;
  Private->CellHeight = KEY_CELL_HEIGHT;
}
