// The Delete hot zone: what arming gives the pointer device and registers,
// a second arming, arming an uninitialized driver, a failed event, and what
// each installation of DEL_ZONE_END_PROTOCOL ends.
#include "ButtonsFixture.h"

#include <cstring>

namespace {

using DelZoneTest = ButtonsTest;

// SetTimer calls that cancelled Event, since the call log was last cleared.
size_t CancelsOf(EFI_EVENT Event) {
  size_t Count = 0;
  for (const Sim::CallRecord &Call : Sim::CallsTo("SetTimer")) {
    Count += (Call.Event == Event && Call.Type == TimerCancel) ? 1 : 0;
  }
  return Count;
}

// RegisterProtocolNotify calls for DEL_ZONE_END_PROTOCOL since Sim::Reset.
size_t ZoneRegistrations() {
  size_t Count = 0;
  for (const Sim::CallRecord &Call : Sim::CallsTo("RegisterProtocolNotify")) {
    Count += std::memcmp(&Call.Guid, &gDelZoneEndProtocolGuid, sizeof(EFI_GUID)) == 0 ? 1 : 0;
  }
  return Count;
}

struct ZONE_CASE {
  const char *Name;
  UINT32 ScreenWidth;
  UINT32 ScreenHeight;
  UINTN Columns;
  UINTN Rows;
  const char *SetZone;
};

const ZONE_CASE kZones[] = {
    {"800x600, 80x25", 800, 600, 80, 25, "SetZone(80,62,208,138)"},
    {"1024x768, 128x40", 1024, 768, 128, 40, "SetZone(0,4,128,80)"},
    {"1024x768, 80x25", 1024, 768, 80, 25, "SetZone(192,146,320,222)"},
};

void PrintTo(const ZONE_CASE &Case, std::ostream *Out) { *Out << Case.Name; }

class DelZoneRectangleTest : public DelZoneTest, public ::testing::WithParamInterface<ZONE_CASE> {};

TEST_P(DelZoneRectangleTest, ArmingWhileHiddenGivesTheDeviceTheZoneAndModeFiveAndRegistersTheEnd) {
  const ZONE_CASE &Case = GetParam();
  UseScreen(Case.ScreenWidth, Case.ScreenHeight, Case.Columns, Case.Rows);
  // The initialization's buffer step computes the text origin the zone uses.
  ASSERT_EQ(EnableDelZone(), EFI_SUCCESS);
  EXPECT_TRUE(Private->Initialized);
  EXPECT_EQ(Pointer->Trace(), TRACE({Case.SetZone, "SetPointerMode(5)"}));
  EXPECT_TRUE(Private->DelZoneEnabled);

  EFI_EVENT End = Private->DelZoneEndEvent;
  ASSERT_NE(End, nullptr);
  Sim::EventInfo Info = Sim::GetEvent(End);
  EXPECT_TRUE(Info.Open);
  EXPECT_EQ(Info.Type, static_cast<UINT32>(EVT_NOTIFY_SIGNAL));
  EXPECT_EQ(Info.NotifyTpl, static_cast<EFI_TPL>(TPL_CALLBACK));
  EXPECT_EQ(Info.NotifyFunction, &DelZoneEndNotify);
  EXPECT_EQ(Info.NotifyContext, Private);
  EXPECT_EQ(Info.NotifyCount, 0u);
  EXPECT_EQ(Sim::NotifyEventsFor(&gDelZoneEndProtocolGuid), std::vector<EFI_EVENT>({End}));
  EXPECT_NE(Private->DelZoneEndRegistration, nullptr);
  // Hidden, so nothing polls the zone.
  EXPECT_EQ(Private->PollTimerEvent, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, DelZoneRectangleTest, ::testing::ValuesIn(kZones),
                         [](const ::testing::TestParamInfo<ZONE_CASE> &Info) {
                           std::string Name = Info.param.Name;
                           for (char &C : Name) {
                             C = std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
                           }
                           return Name;
                         });

TEST_F(DelZoneTest, ZoneTakesTheTextOriginAsLastComputed) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);  // 800x600, 80x25: origin (80, 62)
  UseScreen(1024, 768, 128, 40);
  ASSERT_EQ(DrawButtons(), EFI_SUCCESS);  // origin (0, 4)
  Pointer->ClearCalls();
  ASSERT_EQ(EnableDelZone(), EFI_SUCCESS);
  EXPECT_EQ(Pointer->Trace().front(), "SetZone(0,4,128,80)");
}

TEST_F(DelZoneTest, SecondArmingOnlyShowsTheCursor) {
  ASSERT_EQ(EnableDelZone(), EFI_SUCCESS);
  EFI_EVENT End = Private->DelZoneEndEvent;
  Pointer->ClearCalls();
  Sim::ClearCalls();
  Pointer->SetCursorShown(false);
  EXPECT_EQ(EnableDelZone(), EFI_SUCCESS);
  EXPECT_EQ(Pointer->Trace(), TRACE({"ShowCursor"}));
  EXPECT_TRUE(Pointer->CursorShown());
  EXPECT_EQ(Private->DelZoneEndEvent, End);
  EXPECT_TRUE(Sim::IsOpenEvent(End));
  EXPECT_EQ(Sim::CallTrace({"CreateEvent", "CloseEvent", "RegisterProtocolNotify"}), TRACE());
}

TEST_F(DelZoneTest, ArmingAnUninitializedDriverInitializesFirstAndPassesItsFailureOn) {
  Pointer->Uninstall();
  EXPECT_EQ(EnableDelZone(), EFI_NOT_FOUND);
  EXPECT_FALSE(Private->Initialized);
  EXPECT_FALSE(Private->DelZoneEnabled);
  EXPECT_EQ(Private->DelZoneEndEvent, nullptr);
  EXPECT_EQ(ZoneRegistrations(), 0u);
  EXPECT_TRUE(Pointer->Calls().empty());
  // What the failed initialization did stays: the console input is in place.
  EXPECT_NE(mVirtualConIn.ConInHandle, nullptr);

  Pointer->Install();
  EXPECT_EQ(EnableDelZone(), EFI_SUCCESS);
  EXPECT_TRUE(Private->Initialized);
  EXPECT_TRUE(Private->DelZoneEnabled);
  EXPECT_EQ(Private->PointerDevice, Pointer->Interface());
  EXPECT_EQ(Pointer->CallCount(Sim::PointerMember::SetZone), 1u);
}

TEST_F(DelZoneTest, WithoutAnEndEventTheZoneStaysArmedForGood) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  Sim::FailNthCall("CreateEvent", 1, EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(EnableDelZone(), EFI_SUCCESS);
  EXPECT_TRUE(Private->DelZoneEnabled);
  EXPECT_EQ(Private->DelZoneEndEvent, nullptr);
  EXPECT_EQ(ZoneRegistrations(), 0u);
  EXPECT_EQ(Pointer->CallCount(Sim::PointerMember::SetZone), 1u);

  InstallSignal(gDelZoneEndProtocolGuid);
  EXPECT_TRUE(Private->DelZoneEnabled);
  EXPECT_TRUE(Sim::GetTimer(Private->PollTimerEvent).Armed);
  ASSERT_EQ(Hide(), EFI_SUCCESS);
}

TEST_F(DelZoneTest, EndBeforeAnyArmingReachesNothing) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  Sim::ClearCalls();
  InstallSignal(gDelZoneEndProtocolGuid);
  EXPECT_TRUE(Sim::GetTimer(Private->PollTimerEvent).Armed);
  EXPECT_EQ(CancelsOf(Private->PollTimerEvent), 0u);
  // The notification itself, unarmed, still stops a running poll timer.
  DelZoneEndNotify(nullptr, Private);
  EXPECT_FALSE(Sim::GetTimer(Private->PollTimerEvent).Armed);
  EXPECT_FALSE(Private->DelZoneEnabled);
  ASSERT_EQ(Hide(), EFI_SUCCESS);
}

TEST_F(DelZoneTest, EndNotifyWithoutAPollTimerOnlyDisarms) {
  ASSERT_EQ(EnableDelZone(), EFI_SUCCESS);
  ASSERT_EQ(Private->PollTimerEvent, nullptr);
  Pointer->ClearCalls();
  Sim::ClearCalls();
  InstallSignal(gDelZoneEndProtocolGuid);
  EXPECT_FALSE(Private->DelZoneEnabled);
  EXPECT_EQ(Sim::CallTrace({"SetTimer", "CloseEvent"}), TRACE());
  EXPECT_TRUE(Pointer->Calls().empty());
  EXPECT_EQ(Sim::GetEvent(Private->DelZoneEndEvent).NotifyCount, 1u);
}

TEST_F(DelZoneTest, EndWhileShownStopsThePollingAndLeavesTheKeyboardOnScreen) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  ASSERT_EQ(EnableDelZone(), EFI_SUCCESS);
  EFI_EVENT Timer = Private->PollTimerEvent;
  std::vector<Sim::PIXEL> Before = Gop->Snapshot();
  Pointer->ClearCalls();
  Gop->ClearBltLog();
  Sim::ClearCalls();

  InstallSignal(gDelZoneEndProtocolGuid);
  EXPECT_FALSE(Private->DelZoneEnabled);
  EXPECT_EQ(CancelsOf(Timer), 1u);
  EXPECT_FALSE(Sim::GetTimer(Timer).Armed);
  unsigned Ticks = Sim::GetEvent(Timer).NotifyCount;
  Sim::AdvanceTime(10 * 200000);
  EXPECT_EQ(Sim::GetEvent(Timer).NotifyCount, Ticks);
  // The keyboard stays, untouched; the device is not told.
  EXPECT_TRUE(Private->KeyboardVisible);
  EXPECT_TRUE(Private->Protocol.KeyboardShown);
  EXPECT_TRUE(Gop->BltLog().empty());
  EXPECT_TRUE(Gop->CompareRect(0, 0, Gop->Width(), Gop->Height(), Before.data(), 0, true));
  EXPECT_TRUE(Pointer->Calls().empty());
  // The event stays open and registered.
  EXPECT_EQ(Sim::NotifyEventsFor(&gDelZoneEndProtocolGuid), std::vector<EFI_EVENT>({Private->DelZoneEndEvent}));
  EXPECT_EQ(Sim::CallTrace({"CloseEvent"}), TRACE());

  // Hidden and shown again, the keyboard is polled again.
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_TRUE(Sim::GetTimer(Private->PollTimerEvent).Armed);
  ASSERT_EQ(Hide(), EFI_SUCCESS);
}

TEST_F(DelZoneTest, EndTwiceCancelsTwiceAndClosesNothing) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  ASSERT_EQ(EnableDelZone(), EFI_SUCCESS);
  EFI_EVENT End = Private->DelZoneEndEvent;
  Sim::ClearCalls();
  InstallSignal(gDelZoneEndProtocolGuid);
  InstallSignal(gDelZoneEndProtocolGuid);
  EXPECT_EQ(Sim::GetEvent(End).NotifyCount, 2u);
  EXPECT_EQ(CancelsOf(Private->PollTimerEvent), 2u);
  EXPECT_EQ(Sim::CallTrace({"CloseEvent"}), TRACE());
  EXPECT_TRUE(Sim::IsOpenEvent(End));
  EXPECT_FALSE(Private->DelZoneEnabled);
  EXPECT_TRUE(Private->KeyboardVisible);
  ASSERT_EQ(Hide(), EFI_SUCCESS);
}

TEST_F(DelZoneTest, RearmingClosesTheOldEventSoEachEndRunsOneNotification) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  ASSERT_EQ(EnableDelZone(), EFI_SUCCESS);
  EFI_EVENT First = Private->DelZoneEndEvent;
  InstallSignal(gDelZoneEndProtocolGuid);
  ASSERT_FALSE(Private->DelZoneEnabled);

  Pointer->ClearCalls();
  Sim::ClearCalls();
  ASSERT_EQ(EnableDelZone(), EFI_SUCCESS);
  EXPECT_TRUE(Private->DelZoneEnabled);
  EXPECT_EQ(Pointer->Trace(), TRACE({"SetZone(80,62,208,138)", "SetPointerMode(5)"}));
  std::vector<Sim::CallRecord> Closes = Sim::CallsTo("CloseEvent");
  ASSERT_EQ(Closes.size(), 1u);
  EXPECT_EQ(Closes[0].Event, First);
  EFI_EVENT Second = Private->DelZoneEndEvent;
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Sim::NotifyEventsFor(&gDelZoneEndProtocolGuid), std::vector<EFI_EVENT>({Second}));

  // The keyboard stopped polling at the first end; hide and show re-arm it.
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  Sim::ClearCalls();
  InstallSignal(gDelZoneEndProtocolGuid);
  EXPECT_EQ(Sim::GetEvent(Second).NotifyCount, 1u);
  EXPECT_EQ(CancelsOf(Private->PollTimerEvent), 1u);
  EXPECT_FALSE(Private->DelZoneEnabled);

  // Disarmed, a further end still cancels the timer again.
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  Sim::ClearCalls();
  InstallSignal(gDelZoneEndProtocolGuid);
  EXPECT_EQ(Sim::GetEvent(Second).NotifyCount, 2u);
  EXPECT_EQ(CancelsOf(Private->PollTimerEvent), 1u);
  EXPECT_FALSE(Sim::GetTimer(Private->PollTimerEvent).Armed);
  ASSERT_EQ(Hide(), EFI_SUCCESS);
}

TEST_F(DelZoneTest, HideAndStopLeaveTheZoneArmed) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  ASSERT_EQ(EnableDelZone(), EFI_SUCCESS);
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(Private->DelZoneEnabled);
  ASSERT_EQ(Osk->StopKeyboard(Osk), EFI_SUCCESS);
  EXPECT_TRUE(Private->DelZoneEnabled);
  EXPECT_TRUE(Sim::IsOpenEvent(Private->DelZoneEndEvent));
  // After the stop the poll timer is gone: an end only disarms.
  InstallSignal(gDelZoneEndProtocolGuid);
  EXPECT_FALSE(Private->DelZoneEnabled);
}

}  // namespace
