// Press highlight: the key under a pressed pointer drawn inverted.
#include "core/OnScreenKeyboardPrivate.h"
#include "render/Render.h"

// Shows (On) or removes the press highlight of the key at X, Y.
VOID SetKeyHighlight(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN X, UINTN Y, UINTN Width, UINTN Height, BOOLEAN On) {
  (VOID) Private;
  (VOID) X;
  (VOID) Y;
  (VOID) Width;
  (VOID) Height;
  (VOID) On;
}
