// Every mutable module global of the driver, each named once with its type.
// The list declares them here and defines them in ModuleGlobals.cpp, and the
// host tests zero all of them between tests from it: adding a global is
// adding its entry. gST, gBS and gImageHandle have their own list in
// UefiGlobals.h.
#pragma once

#include "KeyMap.h"
#include "PlatformServices.h"
#include "Uefi.h"
#include "UefiGlobals.h"

struct VIRTUAL_CONIN_PRIVATE;
struct KEY_NOTIFY_ENTRY;

#define DRIVER_GLOBALS(X)                                                              \
  /* core: event and registration of each arrival notification that the entry makes */ \
  X(EFI_EVENT, mButtonActiveEvent) X(VOID *, mButtonActiveRegistration)                                    \
  X(EFI_EVENT, mButtonInactiveEvent) X(VOID *, mButtonInactiveRegistration)                                \
  X(EFI_EVENT, mEscapeKeyEvent) X(VOID *, mEscapeKeyRegistration)                                          \
  X(EFI_EVENT, mGopArrivalEvent) X(VOID *, mGopRegistration)                                               \
  X(EFI_EVENT, mTextOutArrivalEvent) X(VOID *, mTextOutRegistration)                                       \
  /* core: set by an explicit SetKeyboardPosition; never cleared */                                        \
  X(BOOLEAN, mKeyboardMoved)                                                                               \
  /* core: the keyboard listener, found at a show or hide and then kept */                                 \
  X(KEYBOARD_LISTENER_PROTOCOL *, mKeyboardListener)                                                       \
  /* core: SavedBackground holds the screen that the show now on screen saved; only that is put back */    \
  X(BOOLEAN, mBackgroundSaved)                                                                             \
  /* core: KeyboardImage holds a keyboard that a show drew; fresh buffers hold none */                     \
  X(BOOLEAN, mKeyboardImageDrawn)                                                                          \
  /* core: cell indices of the Shift, Ctrl, Alt and CapsLock cells of the last drawn layout */             \
  X(UINTN, mShiftKeyIndex) X(UINTN, mCtrlKeyIndex) X(UINTN, mAltKeyIndex) X(UINTN, mCapsLockKeyIndex)      \
  /* render: the working copy of the current layout, Columns x Rows records */                             \
  X(KEY_MAP_ENTRY *, mCurrentKeyMap)                                                                       \
  /* render: the display-mode service, kept once found */                                                  \
  X(DISPLAY_MODE_PROTOCOL *, mDisplayModeProtocol)                                                         \
  /* render: 0 before the first show, 1 while a full draw has not drawn the double-width Enter, 2 after */ \
  X(UINT8, mEnterDrawState)                                                                                \
  /* render: letter records filled by the current full draw */                                             \
  X(UINT32, mLetterKeyCount)                                                                               \
  /* conin: the one console-input record behind all three interfaces */                                    \
  X(VIRTUAL_CONIN_PRIVATE, mVirtualConIn)                                                                  \
  /* conin: first and last key notification, in registration order */                                      \
  X(KEY_NOTIFY_ENTRY *, mKeyNotifyFirst) X(KEY_NOTIFY_ENTRY *, mKeyNotifyLast)                             \
  /* conin: dispatches running now (they nest), and the entries unregistered meanwhile */                  \
  X(UINTN, mKeyNotifyDispatchDepth) X(KEY_NOTIFY_ENTRY *, mKeyNotifyPendingFree)                           \
  /* conin: the platform's key-read hook, kept once found */                                               \
  X(KEY_READ_HOOK_PROTOCOL *, mKeyReadHook)                                                                \
  /* pointer: set while DrawButtons or KeyboardButtonAction holds the cursor hidden for its drawing; */    \
  /* a signal notification then makes no cursor call, which would bring it back mid-drawing */            \
  X(BOOLEAN, mButtonCursorHeld)                                                                            \
  /* pointer: set by a click; the next tick removes its one-tick highlight */                              \
  X(UINT8, mHighlightFlashPending)                                                                         \
  /* end of the list */

DRIVER_GLOBALS(DECLARE_MODULE_GLOBAL)
