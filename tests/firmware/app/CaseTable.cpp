// Every firmware test case of the boot application, by name. The runner
// picks the ones a boot runs (tests/firmware/Firmware.cmake lists them).
#include "RigCases.h"

VOID CaseDriverImageRelocated(VOID);
VOID CaseProtocolFound(VOID);
VOID CaseKeyboardReservedSucceeds(VOID);
VOID CaseKeyboardShownFalse(VOID);
VOID CaseRigScreenshotCheckpoint(VOID);
VOID CaseConsoleInputBoundBySplitter(VOID);
VOID CaseKeyboard800x600Full(VOID);
VOID CaseKeyboard800x600NumPad(VOID);
VOID CaseKeyboard800x600Compact(VOID);
VOID CaseKeyboard800x600MainBlock(VOID);
VOID CaseKeyboard800x600Symbols(VOID);
VOID CaseKeyboard1024x768Full(VOID);
VOID CaseKeyboard1024x768NumPad(VOID);
VOID CaseKeyboard1024x768Compact(VOID);
VOID CaseKeyboard1024x768MainBlock(VOID);
VOID CaseKeyboard1024x768Symbols(VOID);
VOID CaseKeyboardPicture(VOID);
VOID CaseTapsPollAt20ms(VOID);
VOID CaseTapsTypeKeys(VOID);
VOID CaseTapsToggleLayouts(VOID);
VOID CaseTapsTypeIntoShell(VOID);

const RIG_CASE gRigCases[] = {
  { "driver_image_relocated", CaseDriverImageRelocated },
  { "protocol_found", CaseProtocolFound },
  { "keyboard_reserved_succeeds", CaseKeyboardReservedSucceeds },
  { "keyboard_shown_false", CaseKeyboardShownFalse },
  { "rig_screenshot_checkpoint", CaseRigScreenshotCheckpoint },
  { "console_input_bound_by_splitter", CaseConsoleInputBoundBySplitter },
  { "keyboard_800x600_full", CaseKeyboard800x600Full },
  { "keyboard_800x600_numpad", CaseKeyboard800x600NumPad },
  { "keyboard_800x600_compact", CaseKeyboard800x600Compact },
  { "keyboard_800x600_main_block", CaseKeyboard800x600MainBlock },
  { "keyboard_800x600_symbols", CaseKeyboard800x600Symbols },
  { "keyboard_1024x768_full", CaseKeyboard1024x768Full },
  { "keyboard_1024x768_numpad", CaseKeyboard1024x768NumPad },
  { "keyboard_1024x768_compact", CaseKeyboard1024x768Compact },
  { "keyboard_1024x768_main_block", CaseKeyboard1024x768MainBlock },
  { "keyboard_1024x768_symbols", CaseKeyboard1024x768Symbols },
  { "keyboard_picture", CaseKeyboardPicture },
  { "taps_poll_at_20ms", CaseTapsPollAt20ms },
  { "taps_type_keys", CaseTapsTypeKeys },
  { "taps_toggle_layouts", CaseTapsToggleLayouts },
  { "taps_type_into_shell", CaseTapsTypeIntoShell },
};

const UINTN gRigCaseCount = sizeof(gRigCases) / sizeof(gRigCases[0]);
