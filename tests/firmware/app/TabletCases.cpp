// The keyboard driven by QEMU's emulated USB tablet. Started from the UEFI
// Shell after QemuTabletPointer.efi and the driver were loaded (and no rig
// helper), the case shows the keyboard over the Shell's screen and tells the
// runner where it is; the runner then moves and clicks the tablet through
// QMP, and the keys reach the Shell through the firmware's USB stack, the
// platform pointer, the driver and the console splitter.
#include "RigCases.h"

STATIC EFI_GUID mTabletKeyboardGuid = ON_SCREEN_KEYBOARD_PROTOCOL_GUID;
STATIC EFI_GUID mTabletPointerGuid = POINTER_DEVICE_PROTOCOL_GUID;
STATIC EFI_GUID mTabletGopGuid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;

// Shows the full layout at its default place and prints
// "RIG tablet keyboard X Y screen WIDTH HEIGHT" for the runner.
VOID CaseTabletTypesIntoShell(VOID) {
  RIG_EXPECT(gRigSession.Control == NULL, "no rig helper: the tablet's is the only pointer device");
  POINTER_DEVICE_PROTOCOL *Pointer = NULL;
  RIG_EXPECT_STATUS(gRigBS->LocateProtocol(&mTabletPointerGuid, NULL, (VOID **)&Pointer), EFI_SUCCESS,
                    "LocateProtocol(POINTER_DEVICE_PROTOCOL) finds the tablet's");
  OSK *Keyboard = NULL;
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = NULL;
  RIG_EXPECT_STATUS(gRigBS->LocateProtocol(&mTabletKeyboardGuid, NULL, (VOID **)&Keyboard), EFI_SUCCESS,
                    "LocateProtocol(ON_SCREEN_KEYBOARD_PROTOCOL)");
  RIG_EXPECT_STATUS(gRigBS->LocateProtocol(&mTabletGopGuid, NULL, (VOID **)&Gop), EFI_SUCCESS,
                    "LocateProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL)");
  RIG_EXPECT_STATUS(Keyboard->InitializeKeyboard(Keyboard), EFI_SUCCESS, "InitializeKeyboard");
  RIG_EXPECT_STATUS(Keyboard->SetLayout(Keyboard, 0), EFI_SUCCESS, "SetLayout(0)");
  RIG_EXPECT_STATUS(Keyboard->ShowKeyboard(Keyboard), EFI_SUCCESS, "ShowKeyboard");
  UINTN X = 0;
  UINTN Y = 0;
  RIG_EXPECT_STATUS(Keyboard->GetKeyboardPosition(Keyboard, FALSE, &Y, &X), EFI_SUCCESS, "GetKeyboardPosition");
  RigPrint("RIG tablet keyboard %u %u screen %u %u\n", X, Y, (UINTN)Gop->Mode->Info->HorizontalResolution,
           (UINTN)Gop->Mode->Info->VerticalResolution);
}
