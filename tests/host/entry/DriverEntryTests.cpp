// The driver entry: what it does in which order, what it leaves behind on
// each failure, and the state of the context right after it.
#include "DriverHarness.h"
#include "pointer/Pointer.h"
#include "render/Render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The five watched protocols, in the order the entry registers them.
struct Watched {
  const char *Name;
  EFI_GUID *Guid;
  EFI_EVENT_NOTIFY Notify;
  EFI_EVENT *Event;
  VOID **Registration;
};

std::vector<Watched> WatchedProtocols() {
  return {
      {"BUTTON_ACTIVE_PROTOCOL", &gButtonActiveProtocolGuid, ButtonActiveNotify, &mButtonActiveEvent,
       &mButtonActiveRegistration},
      {"BUTTON_INACTIVE_PROTOCOL", &gButtonInactiveProtocolGuid, ButtonInactiveNotify, &mButtonInactiveEvent,
       &mButtonInactiveRegistration},
      {"ESCAPE_KEY_PROTOCOL", &gEscapeKeyProtocolGuid, EscapeKeyNotify, &mEscapeKeyEvent, &mEscapeKeyRegistration},
      {"EFI_GRAPHICS_OUTPUT_PROTOCOL", &gEfiGraphicsOutputProtocolGuid, GraphicsOutputNotify, &mGopArrivalEvent,
       &mGopRegistration},
      {"EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL", &gEfiSimpleTextOutProtocolGuid, SimpleTextOutNotify, &mTextOutArrivalEvent,
       &mTextOutRegistration},
  };
}

// The driver's context as the entry handed it to CreateEvent, found even
// when the protocol is not installed.
ON_SCREEN_KEYBOARD_PRIVATE *ContextGivenToEvents() {
  auto Creates = Sim::CallsTo("CreateEvent");
  return Creates.empty() ? nullptr : static_cast<ON_SCREEN_KEYBOARD_PRIVATE *>(Creates[0].Pointer);
}

// Nothing of the driver is left in the firmware.
void ExpectNothingLeft() {
  EXPECT_EQ(Sim::LiveBlockCount(), 0u) << "pool left allocated";
  EXPECT_EQ(Sim::OpenEventCount(), 0u) << "events left open";
  EXPECT_TRUE(Sim::HandlesWith(&gOnScreenKeyboardProtocolGuid).empty()) << "protocol left installed";
  for (const Watched &W : WatchedProtocols()) {
    EXPECT_TRUE(Sim::NotifyEventsFor(W.Guid).empty()) << W.Name << " still watched";
    EXPECT_EQ(*W.Event, nullptr) << W.Name;
    EXPECT_EQ(*W.Registration, nullptr) << W.Name;
  }
}

class DriverEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFirmwareAndDriver(); }
  void TearDown() override {
    Sim::CheckPoolGuards();
    EXPECT_EQ(Sim::FailureCount(), 0u);
  }
};

TEST_F(DriverEntryTest, EffectsComeInTheirOrder) {
  DriverLoad Load = RunDriverEntry();
  ASSERT_EQ(Load.Status, EFI_SUCCESS);
  ASSERT_NE(Load.Private, nullptr);

  std::vector<std::string> Expected = {"AllocatePool", "SetMem",
                                       "InstallProtocolInterface(ON_SCREEN_KEYBOARD_PROTOCOL)"};
  for (const Watched &W : WatchedProtocols()) {
    Expected.push_back("CreateEvent");
    Expected.push_back(std::string("RegisterProtocolNotify(") + W.Name + ")");
  }
  EXPECT_EQ(Sim::CallTrace(), Expected);

  EXPECT_EQ(gBS, Sim::BootServices());
  EXPECT_EQ(gST, Sim::SystemTable());
  EXPECT_EQ(gImageHandle, Sim::ImageHandle());

  const Sim::CallRecord Alloc = Sim::CallsTo("AllocatePool")[0];
  EXPECT_EQ(Alloc.Type, static_cast<UINT32>(EfiBootServicesData));
  EXPECT_EQ(Alloc.Size, sizeof(ON_SCREEN_KEYBOARD_PRIVATE));
  EXPECT_EQ(Alloc.Pointer, Load.Private);
  const Sim::CallRecord Fill = Sim::CallsTo("SetMem")[0];
  EXPECT_EQ(Fill.Pointer, Load.Private);
  EXPECT_EQ(Fill.Size, sizeof(ON_SCREEN_KEYBOARD_PRIVATE));
  EXPECT_EQ(Fill.Value, 0u);

  // A handle of its own, with the context as the interface.
  const Sim::CallRecord Install = Sim::CallsTo("InstallProtocolInterface")[0];
  EXPECT_NE(Install.Handle, Sim::ImageHandle());
  EXPECT_EQ(Install.Handle, Load.Private->Handle);
  EXPECT_EQ(Sim::HandlesWith(&gOnScreenKeyboardProtocolGuid), std::vector<EFI_HANDLE>{Load.Private->Handle});
  EXPECT_EQ(Sim::InterfaceOn(Load.Private->Handle, &gOnScreenKeyboardProtocolGuid), Load.Private);

  // Five signal events at TPL_CALLBACK, each watching its protocol, none signalled.
  for (const Watched &W : WatchedProtocols()) {
    SCOPED_TRACE(W.Name);
    std::vector<EFI_EVENT> Events = Sim::NotifyEventsFor(W.Guid);
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0], *W.Event);
    EXPECT_NE(*W.Registration, nullptr);
    Sim::EventInfo Info = Sim::GetEvent(*W.Event);
    EXPECT_EQ(Info.Type, static_cast<UINT32>(EVT_NOTIFY_SIGNAL));
    EXPECT_EQ(Info.NotifyTpl, static_cast<EFI_TPL>(TPL_CALLBACK));
    EXPECT_EQ(Info.NotifyFunction, W.Notify);
    EXPECT_EQ(Info.NotifyContext, Load.Private);
    EXPECT_EQ(Info.SignalCount, 0u);
    EXPECT_EQ(Info.NotifyCount, 0u);
  }
  EXPECT_TRUE(Sim::NotifyEventsFor(&gOnScreenKeyboardProtocolGuid).empty());
  EXPECT_EQ(Sim::OpenEventCount(), 5u);
  EXPECT_EQ(Sim::LiveBlockCount(), 1u);
}

TEST_F(DriverEntryTest, FailedAllocationReturnsItsStatusAndInstallsNothing) {
  for (EFI_STATUS Failure : {EFI_OUT_OF_RESOURCES, EFI_DEVICE_ERROR}) {
    SCOPED_TRACE(Sim::StatusName(Failure));
    ResetFirmwareAndDriver();
    Sim::FailNthCall("AllocatePool", 1, Failure);
    DriverLoad Load = RunDriverEntry();
    EXPECT_EQ(Load.Status, Failure);
    EXPECT_EQ(Load.Private, nullptr);
    EXPECT_EQ(Sim::CallTrace(), std::vector<std::string>{"AllocatePool"});
    ExpectNothingLeft();
  }
}

TEST_F(DriverEntryTest, FailedInstallIsIgnoredAndTheNotificationsStayActive) {
  Sim::FailNthCall("InstallProtocolInterface", 1, EFI_OUT_OF_RESOURCES);
  DriverLoad Load = RunDriverEntry();
  EXPECT_EQ(Load.Status, EFI_SUCCESS);
  EXPECT_EQ(Load.Private, nullptr);
  EXPECT_TRUE(Sim::HandlesWith(&gOnScreenKeyboardProtocolGuid).empty());
  for (const Watched &W : WatchedProtocols()) {
    EXPECT_EQ(Sim::NotifyEventsFor(W.Guid).size(), 1u) << W.Name;
  }
  // The context stays, and the arrivals still reach it.
  ON_SCREEN_KEYBOARD_PRIVATE *Private = ContextGivenToEvents();
  ASSERT_NE(Private, nullptr);
  EXPECT_TRUE(Sim::IsLiveBlock(Private));
  EFI_GRAPHICS_OUTPUT_PROTOCOL Gop{};
  Sim::InstallProtocol(nullptr, &gEfiGraphicsOutputProtocolGuid, &Gop);
  EXPECT_EQ(Private->Gop, &Gop);
}

TEST_F(DriverEntryTest, FailedEarlyRegistrationLeavesOnlyThatNotificationOut) {
  struct Case {
    const char *Service;
    EFI_STATUS Status;
  } Cases[] = {{"CreateEvent", EFI_OUT_OF_RESOURCES}, {"RegisterProtocolNotify", EFI_OUT_OF_RESOURCES}};
  for (const Case &C : Cases) {
    for (unsigned Nth = 1; Nth <= 4; Nth++) {
      SCOPED_TRACE(std::string(C.Service) + " of registration " + std::to_string(Nth));
      ResetFirmwareAndDriver();
      Sim::FailNthCall(C.Service, Nth, C.Status);
      DriverLoad Load = RunDriverEntry();
      EXPECT_EQ(Load.Status, EFI_SUCCESS);
      ASSERT_NE(Load.Private, nullptr);
      std::vector<Watched> All = WatchedProtocols();
      for (unsigned i = 0; i < All.size(); i++) {
        EXPECT_EQ(Sim::NotifyEventsFor(All[i].Guid).size(), i + 1 == Nth ? 0u : 1u) << All[i].Name;
      }
      // A failed RegisterProtocolNotify leaves its event created.
      EXPECT_EQ(Sim::OpenEventCount(), std::string(C.Service) == "CreateEvent" ? 4u : 5u);
    }
  }
}

TEST_F(DriverEntryTest, FailedLastRegistrationIsReturnedAndLeavesNothingBehind) {
  struct Case {
    const char *Service;
    EFI_STATUS Status;
    bool InstallFails;
  } Cases[] = {{"CreateEvent", EFI_OUT_OF_RESOURCES, false},
               {"RegisterProtocolNotify", EFI_OUT_OF_RESOURCES, false},
               {"RegisterProtocolNotify", EFI_INVALID_PARAMETER, true},
               {"CreateEvent", EFI_DEVICE_ERROR, true}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(std::string(C.Service) + " " + Sim::StatusName(C.Status) +
                 (C.InstallFails ? ", install failed too" : ""));
    ResetFirmwareAndDriver();
    Sim::FailNthCall(C.Service, 5, C.Status);
    if (C.InstallFails) {
      Sim::FailNthCall("InstallProtocolInterface", 1, EFI_OUT_OF_RESOURCES);
    }
    DriverLoad Load = RunDriverEntry();
    EXPECT_EQ(Load.Status, C.Status);
    ExpectNothingLeft();
    // What was freed and uninstalled is exactly what the entry made.
    ON_SCREEN_KEYBOARD_PRIVATE *Private = ContextGivenToEvents();
    auto Frees = Sim::CallsTo("FreePool");
    ASSERT_EQ(Frees.size(), 1u);
    EXPECT_EQ(Frees[0].Pointer, Private);
    EXPECT_EQ(Sim::CallCount("UninstallProtocolInterface"), C.InstallFails ? 0u : 1u);
    EXPECT_EQ(Sim::CallCount("CloseEvent"), std::string(C.Service) == "CreateEvent" ? 4u : 5u);
  }
}

TEST_F(DriverEntryTest, PublishedContextIsNotFreedWhenItCannotBeUninstalled) {
  Sim::FailNthCall("RegisterProtocolNotify", 5, EFI_OUT_OF_RESOURCES);
  Sim::FailNthCall("UninstallProtocolInterface", 1, EFI_ACCESS_DENIED);
  DriverLoad Load = RunDriverEntry();
  EXPECT_EQ(Load.Status, EFI_OUT_OF_RESOURCES);
  ASSERT_NE(Load.Private, nullptr);
  EXPECT_TRUE(Sim::IsLiveBlock(Load.Private)) << "a published interface points at freed pool";
  EXPECT_EQ(Sim::OpenEventCount(), 0u);
}

// ---------------------------------------------------------------------------
// State right after the entry
// ---------------------------------------------------------------------------

class AfterEntryTest : public DriverTest {};

TEST_F(AfterEntryTest, SlotsHoldTheirOperations) {
  EXPECT_EQ(Osk->InitializeKeyboard, &InitializeKeyboard);
  EXPECT_EQ(Osk->EnableDelZone, &EnableDelZone);
  EXPECT_EQ(Osk->KeyboardReserved, &KeyboardReserved);
  EXPECT_EQ(Osk->ShowKeyboard, &ShowKeyboard);
  EXPECT_EQ(Osk->HideKeyboard, &HideKeyboard);
  EXPECT_EQ(Osk->DrawButtons, &DrawButtons);
  EXPECT_EQ(Osk->UpdateSavedBackground, &UpdateSavedBackground);
  EXPECT_EQ(Osk->SetLayout, &SetLayout);
  EXPECT_EQ(Osk->GetKeyboardSize, &GetKeyboardSize);
  EXPECT_EQ(Osk->SetKeyboardPosition, &SetKeyboardPosition);
  EXPECT_EQ(Osk->GetKeyboardPosition, &GetKeyboardPosition);
  EXPECT_EQ(Osk->SetPointerDevice, &SetPointerDevice);
  EXPECT_EQ(Osk->StopKeyboard, &StopKeyboard);
  EXPECT_EQ(Osk->SetGraphicsOutput, &SetGraphicsOutput);
  EXPECT_EQ(Osk->RedrawKeyboard, &RedrawKeyboard);
  EXPECT_EQ(Osk->GetKeyboardImage, &GetKeyboardImage);
  EXPECT_EQ(Osk->KeyboardButtonAction, &KeyboardButtonAction);

  // Slot 12 is data: the whole pointer-sized slot at byte 48 is zero.
  const UINT8 *Bytes = reinterpret_cast<const UINT8 *>(Private);
  for (unsigned i = 48; i < 52; i++) {
    EXPECT_EQ(Bytes[i], 0u) << "byte " << i;
  }
}

TEST_F(AfterEntryTest, EveryOtherFieldIsZeroExceptHandleAndGrid) {
  EXPECT_NE(Private->Handle, nullptr);
  EXPECT_EQ(Private->Columns, 12u);
  EXPECT_EQ(Private->Rows, 5u);

  // Blank out what the entry sets; all the rest must be the zero fill (the
  // pool hands out non-zero memory, so a field missed shows).
  ON_SCREEN_KEYBOARD_PRIVATE Copy;
  std::memcpy(static_cast<void *>(&Copy), Private, sizeof(Copy));
  std::memset(static_cast<void *>(&Copy.Protocol), 0, offsetof(ON_SCREEN_KEYBOARD_PROTOCOL, KeyboardShown));
  std::memset(static_cast<void *>(&Copy.Protocol.StopKeyboard), 0,
              sizeof(Copy.Protocol) - offsetof(ON_SCREEN_KEYBOARD_PROTOCOL, StopKeyboard));
  Copy.Handle = nullptr;
  Copy.Columns = 0;
  Copy.Rows = 0;
  const UINT8 *Bytes = reinterpret_cast<const UINT8 *>(&Copy);
  for (size_t i = 0; i < sizeof(Copy); i++) {
    EXPECT_EQ(Bytes[i], 0u) << "byte " << i << " of the context";
  }

  // The fields the other operations rely on, by name.
  EXPECT_FALSE(Private->Protocol.KeyboardShown);
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_FALSE(Private->Initialized);
  EXPECT_EQ(Private->LayoutIndex, 0u);
  EXPECT_EQ(Private->CellWidth, 0u);
  EXPECT_EQ(Private->CellHeight, 0u);
  EXPECT_EQ(Private->Gop, nullptr);
  EXPECT_EQ(Private->TextOut, nullptr);
  EXPECT_EQ(Private->PointerDevice, nullptr);
  EXPECT_EQ(Private->PollTimerEvent, nullptr);

  UINTN Width = 99, Height = 99;
  EXPECT_EQ(Osk->GetKeyboardSize(Osk, &Width, &Height), EFI_SUCCESS);
  EXPECT_EQ(Width, 0u);
  EXPECT_EQ(Height, 0u);
}

TEST_F(AfterEntryTest, KeyboardReservedSucceedsAndDoesNothing) {
  std::vector<UINT8> Before(reinterpret_cast<UINT8 *>(Private), reinterpret_cast<UINT8 *>(Private) + sizeof(*Private));
  Sim::ClearCalls();
  EXPECT_EQ(Osk->KeyboardReserved(Osk), EFI_SUCCESS);
  EXPECT_TRUE(Sim::Calls().empty());
  EXPECT_EQ(std::memcmp(Before.data(), Private, sizeof(*Private)), 0);
}

TEST_F(AfterEntryTest, SlotsThatNeedDevicesDoNotClaimSuccessWithoutThem) {
  // No graphics output, text console or pointer device exists.
  EXPECT_TRUE(EFI_ERROR(Osk->EnableDelZone(Osk))) << "EnableDelZone";
  EXPECT_FALSE(Private->DelZoneEnabled);
  EXPECT_TRUE(EFI_ERROR(Osk->DrawButtons(Osk))) << "DrawButtons";
}

}  // namespace
