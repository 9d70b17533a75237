// Loading the driver into the simulated firmware, and the DriverTest fixture.
#include "DriverHarness.h"

void ResetFirmwareAndDriver() {
  Sim::Reset();
  ResetDriverGlobals();
}

ON_SCREEN_KEYBOARD_PRIVATE *FindKeyboardContext() {
  // The scope keeps this lookup out of the call log and counts, and lets it use up no injected
  // LocateProtocol fault.
  Sim::FirmwareScope Untracked;
  VOID *Interface = nullptr;
  if (Sim::BootServices()->LocateProtocol(&gOnScreenKeyboardProtocolGuid, nullptr, &Interface) != EFI_SUCCESS) {
    return nullptr;
  }
  // The cast holds only while the published interface pointer is also the address of the private
  // context.
  return static_cast<ON_SCREEN_KEYBOARD_PRIVATE *>(Interface);
}

DriverLoad RunDriverEntry() {
  DriverLoad Load;
  Load.Status = OnScreenKeyboardDriverEntry(Sim::ImageHandle(), Sim::SystemTable());
  // Looked up even after a failed entry, so a test can see whether the protocol was left
  // installed.
  Load.Private = FindKeyboardContext();
  return Load;
}

DriverLoad LoadDriver() {
  ResetFirmwareAndDriver();
  return RunDriverEntry();
}

void AttachDriverToSim() { SetUefiGlobals(Sim::ImageHandle(), Sim::SystemTable()); }

void DriverTest::SetUp() {
  ResetFirmwareAndDriver();
  BeforeEntry();
  DriverLoad Load = RunDriverEntry();
  EntryStatus = Load.Status;
  Private = Load.Private;
  Osk = Private != nullptr ? &Private->Protocol : nullptr;
  // The members are filled before the first ASSERT, which leaves SetUp at once.
  ASSERT_EQ(EntryStatus, EFI_SUCCESS) << Sim::StatusName(EntryStatus);
  ASSERT_NE(Private, nullptr) << "ON_SCREEN_KEYBOARD_PROTOCOL is not installed";
}

void DriverTest::TearDown() {
  Sim::CheckPoolGuards();
  EXPECT_EQ(Sim::CurrentTpl(), static_cast<EFI_TPL>(TPL_APPLICATION)) << "the test ended at a raised TPL";
}
