// Keyboard buffers and key cell size. Not built yet.
#include "core/OnScreenKeyboardPrivate.h"
#include "render/Render.h"

KEY_MAP_ENTRY *mCurrentKeyMap;
DISPLAY_MODE_PROTOCOL *mDisplayModeProtocol;

VOID AllocateKeyboardBuffers(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN CellWidth, UINTN CellHeight) {
  (VOID) Private;
  (VOID) CellWidth;
  (VOID) CellHeight;
}

VOID FreeKeyboardBuffers(ON_SCREEN_KEYBOARD_PRIVATE *Private) { (VOID) Private; }

VOID QueryKeyCellSize(ON_SCREEN_KEYBOARD_PRIVATE *Private) { (VOID) Private; }
