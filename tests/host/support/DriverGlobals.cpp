// Puts every module global of the driver back to zero, as a fresh load of
// the image gives them. One line per global: add new globals here.
#include "DriverHarness.h"

#include "conin/VirtualConIn.h"
#include "core/OnScreenKeyboardPrivate.h"
#include "pointer/Pointer.h"
#include "render/Render.h"

#include <cstring>

#define ZERO_GLOBAL(Name) std::memset(static_cast<void *>(&(Name)), 0, sizeof(Name))

// Zeroes each mutable module global by name.
void ResetDriverGlobals() {
  // core/
  ZERO_GLOBAL(gST);
  ZERO_GLOBAL(gBS);
  ZERO_GLOBAL(gImageHandle);
  ZERO_GLOBAL(mButtonActiveEvent);
  ZERO_GLOBAL(mButtonInactiveEvent);
  ZERO_GLOBAL(mEscapeKeyEvent);
  ZERO_GLOBAL(mGopArrivalEvent);
  ZERO_GLOBAL(mTextOutArrivalEvent);
  ZERO_GLOBAL(mButtonActiveRegistration);
  ZERO_GLOBAL(mButtonInactiveRegistration);
  ZERO_GLOBAL(mEscapeKeyRegistration);
  ZERO_GLOBAL(mGopRegistration);
  ZERO_GLOBAL(mTextOutRegistration);
  ZERO_GLOBAL(mKeyboardMoved);
  ZERO_GLOBAL(mKeyboardListener);
  ZERO_GLOBAL(mShiftKeyIndex);
  ZERO_GLOBAL(mCtrlKeyIndex);
  ZERO_GLOBAL(mAltKeyIndex);
  ZERO_GLOBAL(mCapsLockKeyIndex);
  // render/
  ZERO_GLOBAL(mCurrentKeyMap);
  ZERO_GLOBAL(mDisplayModeProtocol);
  ZERO_GLOBAL(mEnterDrawState);
  ZERO_GLOBAL(mLetterKeyCount);
  // conin/
  ZERO_GLOBAL(mVirtualConIn);
  ZERO_GLOBAL(mKeyNotifyFirst);
  ZERO_GLOBAL(mKeyNotifyLast);
  ZERO_GLOBAL(mKeyReadHook);
  // pointer/
  ZERO_GLOBAL(mHighlightFlashPending);
}
