// The boot application's case interface. A firmware test case is a named
// function listed in CaseList.h; it checks with the RIG_EXPECT
// macros (the first failed check ends the case and reports it) and may take
// screenshots that the runner checks.
#pragma once

#include "OnScreenKeyboard.h"
#include "Rig.h"
#include "RigControl.h"

typedef VOID (*RIG_CASE_FUNCTION)(VOID);

struct RIG_CASE {
  const CHAR8 *Name;
  RIG_CASE_FUNCTION Run;
};

extern const RIG_CASE gRigCases[];
extern const UINTN gRigCaseCount;

// What the application did before the cases ran.
struct RIG_SESSION {
  EFI_HANDLE VolumeHandle;  // the device the application was loaded from
  EFI_HANDLE HelperImage;
  EFI_STATUS HelperStatus;        // of LoadImage, else of StartImage
  RIG_CONTROL_PROTOCOL *Control;  // the helper's interface, NULL if missing
  EFI_HANDLE DriverImage;
  EFI_STATUS DriverLoadStatus;
  EFI_STATUS DriverStartStatus;
  // Started from the UEFI Shell with "--shell-case NAME ARGUMENT": the
  // argument, else empty.
  CHAR8 ShellArgument[64];
};
extern RIG_SESSION gRigSession;

// Reads a whole file of the application's volume (Path from its root) into a
// new pool buffer of Capacity bytes; EFI_BUFFER_TOO_SMALL when it fills it.
EFI_STATUS ReadVolumeFile(const CHAR16 *Path, UINTN Capacity, VOID **Data, UINTN *Size);

// Checks of a case; each returns FALSE after reporting the case's failure.
BOOLEAN RigCheck(BOOLEAN Condition, const CHAR8 *What, UINTN Line);
BOOLEAN RigCheckEqual(UINTN Actual, UINTN Expected, const CHAR8 *What, UINTN Line);
BOOLEAN RigCheckStatus(EFI_STATUS Actual, EFI_STATUS Expected, const CHAR8 *What, UINTN Line);

#define RIG_EXPECT(Condition, What)                              \
  do {                                                           \
    if (!RigCheck((Condition) ? TRUE : FALSE, (What), __LINE__)) \
      return;                                                    \
  } while (0)
#define RIG_EXPECT_EQ(Actual, Expected, What)                                 \
  do {                                                                        \
    if (!RigCheckEqual((UINTN)(Actual), (UINTN)(Expected), (What), __LINE__)) \
      return;                                                                 \
  } while (0)
#define RIG_EXPECT_STATUS(Actual, Expected, What)                \
  do {                                                           \
    if (!RigCheckStatus((Actual), (Expected), (What), __LINE__)) \
      return;                                                    \
  } while (0)

// Screenshot checkpoint: asks the runner to take a screendump named Name
// (Width x Height is the screen as the firmware reports it; the runner
// checks the picture has that size) and waits for its acknowledgement.
// FALSE (after reporting the failure) when none came.
BOOLEAN RigScreenshot(const CHAR8 *Name, UINTN Width, UINTN Height);
#define RIG_SCREENSHOT(Name, Width, Height)        \
  do {                                             \
    if (!RigScreenshot((Name), (Width), (Height))) \
      return;                                      \
  } while (0)

// Checks the runner makes on the screenshots of the current case after the
// run: every pixel of the rectangle has Color (Blue, Green, Red compared),
// or two screenshots are identical.
VOID RigExpectShotFill(const CHAR8 *Shot, UINTN X, UINTN Y, UINTN Width, UINTN Height,
                       EFI_GRAPHICS_OUTPUT_BLT_PIXEL Color);
VOID RigExpectShotsSame(const CHAR8 *ShotA, const CHAR8 *ShotB);
