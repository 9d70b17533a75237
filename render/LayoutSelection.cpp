// Layout selection: grid, working copy and pixel buffers of the
// new layout, and the re-show of a visible keyboard.
#include "core/OnScreenKeyboardPrivate.h"
#include "render/Render.h"
#include "render/layouts/KeyLayouts.h"

// Switches to another layout: new grid, working copy and pixel buffers; a
// shown keyboard is taken down and shown again in the new layout.
EFI_STATUS EFIAPI SetLayout(ON_SCREEN_KEYBOARD_PROTOCOL *This, UINTN Layout) {
  ON_SCREEN_KEYBOARD_PRIVATE *Private = KeyboardFromProtocol(This);
  if (Layout == Private->LayoutIndex) {
    return EFI_SUCCESS;
  }
  QueryKeyCellSize(Private);

  // At the poll timer's own level no tick can act on the keyboard, or run a
  // second layout change, while this one frees and rebuilds the buffers.
  // Slots that allocate pool are never called above TPL_NOTIFY.
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);

  BOOLEAN WasShown = FALSE;
  if (Private->KeyboardVisible) {
    if (Private->PointerDevice != NULL) {
      Private->PointerDevice->HideCursor(Private->PointerDevice);
    }
    UpdateSavedBackground(This);
    HideKeyboard(This);
    WasShown = TRUE;
  }

  const KEY_LAYOUT *NewLayout = GetKeyLayout(Layout);
  Private->Columns = NewLayout->Columns;
  Private->Rows = NewLayout->Rows;

  FreeLayoutBuffers(Private);

  Private->KeyboardHeight = Private->CellHeight * Private->Rows;
  Private->KeyboardWidth = Private->CellWidth * Private->Columns;

  UINTN KeyCount = Private->Columns * Private->Rows;
  AllocateIfMissing((VOID **)&mCurrentKeyMap, KeyCount * sizeof(KEY_MAP_ENTRY));
  // Before the first initialization the cells are 0 x 0: the pixel buffers
  // get no bytes and wait for it.
  UINTN PixelBytes = Private->KeyboardWidth * Private->KeyboardHeight * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  AllocateIfMissing((VOID **)&Private->SavedBackground, PixelBytes);
  AllocateIfMissing((VOID **)&Private->ScreenCapture, PixelBytes);
  AllocateIfMissing((VOID **)&Private->KeyboardImage, PixelBytes);

  if (mCurrentKeyMap != NULL) {
    gBS->CopyMem(mCurrentKeyMap, const_cast<KEY_MAP_ENTRY *>(NewLayout->Table), KeyCount * sizeof(KEY_MAP_ENTRY));
  }
  Private->LayoutIndex = (Layout < LAYOUT_COUNT) ? Layout : LAYOUT_FULL;

  if (WasShown) {
    ShowKeyboard(This);
    if (Private->PointerDevice != NULL) {
      Private->PointerDevice->ShowCursor(Private->PointerDevice);
    }
  }

  gBS->RestoreTPL(OldTpl);
  return EFI_SUCCESS;
}
