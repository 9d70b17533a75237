// Background merge. Not built yet.
#include "core/OnScreenKeyboardPrivate.h"
#include "render/Render.h"

BOOLEAN MergeSavedBackground(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN ByteCount) {
  (VOID) Private;
  (VOID) ByteCount;
  return FALSE;
}
