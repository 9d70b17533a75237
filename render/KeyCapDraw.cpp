// Key cell drawing. Not built yet.
#include "core/OnScreenKeyboardPrivate.h"
#include "render/Render.h"

UINT8 mEnterDrawState;

VOID DrawKeyCap(ON_SCREEN_KEYBOARD_PRIVATE *Private, const KEY_CAP_IMAGE *Picture, UINTN X, UINTN Y, UINTN KeyIndex,
                BOOLEAN Pressed) {
  (VOID) Private;
  (VOID) Picture;
  (VOID) X;
  (VOID) Y;
  (VOID) KeyIndex;
  (VOID) Pressed;
}

VOID UpdateKeyboardImage(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN X, UINTN Y, UINTN Width, UINTN Height,
                         EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Block) {
  (VOID) Private;
  (VOID) X;
  (VOID) Y;
  (VOID) Width;
  (VOID) Height;
  (VOID) Block;
}
