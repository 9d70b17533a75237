// Loading the driver into the simulated firmware the way firmware would, and
// a small GoogleTest fixture built on it.
#pragma once

#include "SimBootServices.h"
#include "core/OnScreenKeyboardPrivate.h"

#include <gtest/gtest.h>

// Zeroes every module global of the driver (what a fresh image load gives).
void ResetDriverGlobals();

struct DriverLoad {
  EFI_STATUS Status;
  ON_SCREEN_KEYBOARD_PRIVATE *Private;  // NULL when the protocol is not installed
};

// Sim::Reset and ResetDriverGlobals: a fresh firmware and an unloaded image.
void ResetFirmwareAndDriver();

// Calls OnScreenKeyboardDriverEntry with the simulated image handle and system
// table, on the firmware as it stands (set it up and inject faults first).
DriverLoad RunDriverEntry();

// ResetFirmwareAndDriver, then RunDriverEntry.
DriverLoad LoadDriver();

// The context published through ON_SCREEN_KEYBOARD_PROTOCOL (found with
// LocateProtocol, untracked), or NULL.
ON_SCREEN_KEYBOARD_PRIVATE *FindKeyboardContext();

// Points gST, gBS and gImageHandle at the simulated firmware without running
// the entry, for tests that call driver functions directly.
void AttachDriverToSim();

// Fresh firmware, driver loaded in SetUp (BeforeEntry runs first, for
// devices that must exist before the entry); TearDown checks that the test
// left the pool intact and the TPL back at TPL_APPLICATION.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual void BeforeEntry() {}

  EFI_STATUS EntryStatus = EFI_SUCCESS;
  ON_SCREEN_KEYBOARD_PRIVATE *Private = nullptr;
  ON_SCREEN_KEYBOARD_PROTOCOL *Osk = nullptr;
};
