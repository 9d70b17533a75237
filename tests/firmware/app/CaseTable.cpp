// Every firmware test case of the boot application, by name. The runner
// picks the ones a boot runs (tests/firmware/Firmware.cmake lists them).
#include "RigCases.h"

VOID CaseDriverImageRelocated(VOID);
VOID CaseProtocolFound(VOID);
VOID CaseKeyboardReservedSucceeds(VOID);
VOID CaseKeyboardShownFalse(VOID);
VOID CaseRigScreenshotCheckpoint(VOID);

const RIG_CASE gRigCases[] = {
  { "driver_image_relocated", CaseDriverImageRelocated },
  { "protocol_found", CaseProtocolFound },
  { "keyboard_reserved_succeeds", CaseKeyboardReservedSucceeds },
  { "keyboard_shown_false", CaseKeyboardShownFalse },
  { "rig_screenshot_checkpoint", CaseRigScreenshotCheckpoint },
};

const UINTN gRigCaseCount = sizeof(gRigCases) / sizeof(gRigCases[0]);
