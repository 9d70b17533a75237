// Key legends from the firmware font. Not built yet.
#include "core/OnScreenKeyboardPrivate.h"
#include "render/Render.h"

UINT32 mLetterKeyCount;

BOOLEAN ComposeKeyLegend(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINT8 KeyIndex, UINTN X, UINTN Y) {
  (VOID) Private;
  (VOID) KeyIndex;
  (VOID) X;
  (VOID) Y;
  return FALSE;
}
