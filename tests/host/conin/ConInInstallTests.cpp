// Installing and removing the console input: the handle, the interfaces,
// the six events, the ring, the live state across installations, a refused
// removal, and each failure of the installation.
#include "ConInFixture.h"
#include "pointer/Pointer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT32 S0 = EFI_SHIFT_STATE_VALID;
constexpr UINT32 SS = EFI_SHIFT_STATE_VALID | EFI_LEFT_SHIFT_PRESSED;
constexpr UINT8 T0 = EFI_TOGGLE_STATE_VALID;
constexpr UINT8 TC = EFI_TOGGLE_STATE_VALID | EFI_CAPS_LOCK_ACTIVE;

template <typename F>
const void *Address(F Function) {
  return reinterpret_cast<const void *>(Function);
}

class ConInInstall : public ConInTest {
 protected:
  void SetUp() override {
    ConInTest::SetUp();
    Reader = std::make_unique<Sim::ConsoleReader>();
  }
  void TearDown() override {
    ConInTest::TearDown();
    Reader.reset();
  }

  // Nothing of the console input is left: no handle, no open event, no ring.
  void ExpectNothingInstalled() {
    EXPECT_EQ(mVirtualConIn.ConInHandle, nullptr);
    for (EFI_EVENT Event : ConInEvents()) {
      EXPECT_EQ(Event, nullptr);
    }
    EXPECT_EQ(mVirtualConIn.RingStart, nullptr);
    EXPECT_EQ(mVirtualConIn.RingHead, nullptr);
    EXPECT_EQ(mVirtualConIn.RingTail, nullptr);
    EXPECT_EQ(mVirtualConIn.RingEnd, nullptr);
    EXPECT_TRUE(Sim::HandlesWith(&gEfiSimpleTextInProtocolGuid).empty());
    EXPECT_TRUE(Sim::HandlesWith(&gKeyRecordProtocolGuid).empty());
    EXPECT_FALSE(Reader->Bound());
  }

  std::unique_ptr<Sim::ConsoleReader> Reader;
};

TEST_F(ConInInstall, PublishesThreeInterfacesOnANewHandle) {
  const std::vector<EFI_HANDLE> HandlesBefore = Sim::AllHandles();
  const size_t BlocksBefore = Sim::LiveBlockCount();
  Sim::ClearCalls();
  ASSERT_EQ(InstallVirtualConIn(Private), EFI_SUCCESS);

  EFI_HANDLE Handle = mVirtualConIn.ConInHandle;
  ASSERT_NE(Handle, nullptr);
  EXPECT_EQ(std::count(HandlesBefore.begin(), HandlesBefore.end(), Handle), 0) << "not a new handle";
  EXPECT_EQ(Sim::InterfaceOn(Handle, &gEfiSimpleTextInProtocolGuid), &mVirtualConIn.TextIn);
  EXPECT_EQ(Sim::InterfaceOn(Handle, &gEfiSimpleTextInputExProtocolGuid), &mVirtualConIn.TextInEx);
  EXPECT_EQ(Sim::InterfaceOn(Handle, &gKeyRecordProtocolGuid), &mVirtualConIn.KeyRecord);
  EXPECT_FALSE(Sim::HasProtocol(Handle, &gEfiDevicePathProtocolGuid));
  std::vector<Sim::CallRecord> Installs = Sim::CallsTo("InstallMultipleProtocolInterfaces");
  ASSERT_EQ(Installs.size(), 1u);
  EXPECT_EQ(Installs[0].Size, 3u) << Installs[0].Protocol;
  EXPECT_EQ(mVirtualConIn.Keyboard, Private);

  // Members: the two Reset members of the extended interfaces, and the
  // three other shared members, are the same functions.
  EXPECT_EQ(Address(mVirtualConIn.TextIn.Reset), Address(VirtualConInReset));
  EXPECT_EQ(Address(mVirtualConIn.TextIn.ReadKeyStroke), Address(VirtualConInReadKeyStroke));
  EXPECT_EQ(Address(mVirtualConIn.TextInEx.Reset), Address(VirtualConInResetEx));
  EXPECT_EQ(Address(mVirtualConIn.TextInEx.ReadKeyStrokeEx), Address(VirtualConInReadKeyStrokeEx));
  EXPECT_EQ(Address(mVirtualConIn.KeyRecord.Reset), Address(VirtualConInResetEx));
  EXPECT_EQ(Address(mVirtualConIn.KeyRecord.ReadKeyRecord), Address(VirtualConInReadKeyRecord));
  EXPECT_EQ(Address(mVirtualConIn.TextInEx.SetState), Address(VirtualConInSetState));
  EXPECT_EQ(Address(mVirtualConIn.KeyRecord.SetState), Address(VirtualConInSetState));
  EXPECT_EQ(Address(mVirtualConIn.TextInEx.RegisterKeyNotify), Address(VirtualConInRegisterKeyNotify));
  EXPECT_EQ(Address(mVirtualConIn.KeyRecord.RegisterKeyNotify), Address(VirtualConInRegisterKeyNotify));
  EXPECT_EQ(Address(mVirtualConIn.TextInEx.UnregisterKeyNotify), Address(VirtualConInUnregisterKeyNotify));
  EXPECT_EQ(Address(mVirtualConIn.KeyRecord.UnregisterKeyNotify), Address(VirtualConInUnregisterKeyNotify));

  // The six events, in creation order.
  const std::vector<EFI_EVENT> Events = ConInEvents();
  const EFI_EVENT_NOTIFY Notify[] = {VirtualConInWaitForKey, VirtualConInWaitForKey, VirtualConInWaitForKey,
                                     ReleaseShiftKey,        ReleaseAltKey,          ReleaseCtrlKey};
  std::vector<EFI_EVENT> Open = Sim::OpenEvents();
  auto Previous = Open.begin();
  for (size_t Index = 0; Index < Events.size(); Index++) {
    SCOPED_TRACE(testing::Message() << "event " << Index);
    Sim::EventInfo Info = Sim::GetEvent(Events[Index]);
    ASSERT_TRUE(Info.Open);
    EXPECT_EQ(Info.Type, Index < 3 ? EVT_NOTIFY_WAIT : EVT_TIMER | EVT_NOTIFY_SIGNAL);
    EXPECT_EQ(Info.NotifyTpl, (EFI_TPL)TPL_NOTIFY);
    EXPECT_EQ(Address(Info.NotifyFunction), Address(Notify[Index]));
    EXPECT_EQ(Info.NotifyContext, &mVirtualConIn);
    EXPECT_FALSE(Info.Timer.Armed);
    auto At = std::find(Open.begin(), Open.end(), Events[Index]);
    EXPECT_TRUE(Index == 0 || At > Previous) << "created out of order";
    Previous = At;
  }

  // The live state of a fresh load.
  EXPECT_EQ(LiveShift(), S0);
  EXPECT_EQ(LiveToggle(), T0);

  // The empty ring, allocated before the interfaces were published.
  const Sim::PoolBlock *Ring = Sim::FindLiveBlock(mVirtualConIn.RingStart);
  ASSERT_NE(Ring, nullptr);
  EXPECT_EQ(Ring->Size, KEY_RING_BYTES);
  EXPECT_EQ(Ring->Type, EfiBootServicesData);
  EXPECT_EQ(Sim::LiveBlockCount(), BlocksBefore + 1);
  const UINT8 *Bytes = reinterpret_cast<const UINT8 *>(mVirtualConIn.RingStart);
  EXPECT_EQ(std::count(Bytes, Bytes + KEY_RING_BYTES, 0), (long)KEY_RING_BYTES);
  EXPECT_EQ(mVirtualConIn.RingHead, mVirtualConIn.RingStart);
  EXPECT_EQ(mVirtualConIn.RingTail, mVirtualConIn.RingStart);
  EXPECT_EQ(mVirtualConIn.RingEnd, mVirtualConIn.RingStart + KEY_RING_SLOTS);
  std::vector<std::string> Order;
  for (const Sim::CallRecord &Call : Sim::Calls()) {
    if (Call.Service == "AllocatePool" || Call.Service == "InstallMultipleProtocolInterfaces" ||
        Call.Service == "ConnectController") {
      Order.push_back(Call.Service);
    }
  }
  EXPECT_EQ(Order,
            (std::vector<std::string>{"AllocatePool", "InstallMultipleProtocolInterfaces", "ConnectController"}));

  // Console drivers bind through ConnectController.
  std::vector<Sim::CallRecord> Connects = Sim::CallsTo("ConnectController");
  ASSERT_EQ(Connects.size(), 1u);
  EXPECT_EQ(Connects[0].Handle, Handle);
  EXPECT_TRUE(Reader->Bound());
  EXPECT_EQ(Reader->Controller(), Handle);
}

TEST_F(ConInInstall, UninstallAndReinstallKeepCapsLockAndDropModifiers) {
  // A reader whose SetState is refused, so that only the installation acts
  // on the locks.
  Reader->SetStartToggleState(EFI_TOGGLE_STATE_VALID);
  ASSERT_EQ(InstallVirtualConIn(Private), EFI_SUCCESS);
  EFI_HANDLE First = mVirtualConIn.ConInHandle;
  const std::vector<EFI_EVENT> FirstEvents = ConInEvents();
  const VOID *FirstRing = mVirtualConIn.RingStart;
  Submit({0x3A, 0x2A, 0x1E});

  ASSERT_EQ(UninstallVirtualConIn(), EFI_SUCCESS);
  EXPECT_EQ(Reader->StopCount(), 1u);
  EXPECT_FALSE(Sim::HasProtocol(First, &gEfiSimpleTextInProtocolGuid));
  EXPECT_FALSE(Sim::HasProtocol(First, &gEfiSimpleTextInputExProtocolGuid));
  EXPECT_FALSE(Sim::HasProtocol(First, &gKeyRecordProtocolGuid));
  for (EFI_EVENT Event : FirstEvents) {
    EXPECT_FALSE(Sim::IsOpenEvent(Event));
  }
  EXPECT_FALSE(Sim::IsLiveBlock(FirstRing));
  ExpectNothingInstalled();
  EXPECT_EQ(mVirtualConIn.Keyboard, Private);
  EXPECT_EQ(LiveShift(), SS) << "the uninstall changed the live state";
  EXPECT_EQ(LiveToggle(), TC);
  EXPECT_EQ(mVirtualConIn.CurrentKey.KeyData.Key.UnicodeChar, u'a') << "CurrentKey changed";

  // Registrations left from the first installation are dropped by the next.
  KEY_NOTIFY_ENTRY Stale = {};
  mKeyNotifyFirst = &Stale;
  mKeyNotifyLast = &Stale;

  ASSERT_EQ(InstallVirtualConIn(Private), EFI_SUCCESS);
  EXPECT_NE(mVirtualConIn.ConInHandle, nullptr);
  EXPECT_NE(mVirtualConIn.ConInHandle, First);
  EXPECT_EQ(LiveShift(), S0);
  EXPECT_EQ(LiveToggle(), TC);
  EXPECT_EQ(mKeyNotifyFirst, nullptr);
  EXPECT_EQ(mKeyNotifyLast, nullptr);
  EXPECT_TRUE(Pending().empty());
  for (EFI_EVENT Event : ConInEvents()) {
    EXPECT_TRUE(Sim::IsOpenEvent(Event));
  }
  ASSERT_EQ(Reader->Starts().size(), 2u);
  EXPECT_EQ(Reader->Starts()[1].Controller, mVirtualConIn.ConInHandle);

  // The CapsLock kept decides the case of what is typed now.
  SubmitScanCode(0x1E);
  EFI_INPUT_KEY Key;
  ASSERT_EQ(Reader->TextIn()->ReadKeyStroke(Reader->TextIn(), &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.UnicodeChar, u'A');
}

TEST_F(ConInInstall, ARefusedUninstallKeepsTheConsoleInputWorking) {
  EXPECT_EQ(Osk->InitializeKeyboard(Osk), EFI_NOT_FOUND) << "no graphics output in this firmware";
  ASSERT_NE(mVirtualConIn.ConInHandle, nullptr) << "InitializeKeyboard installs the console input first";
  EFI_HANDLE Handle = mVirtualConIn.ConInHandle;
  const std::vector<EFI_EVENT> Events = ConInEvents();
  VIRTUAL_KEY_RECORD *Ring = mVirtualConIn.RingStart;
  SubmitScanCode(0x1E);

  Reader->RefuseStop(true);
  EXPECT_EQ(UninstallVirtualConIn(), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Reader->RefusedStopCount(), 1u);
  EXPECT_EQ(mVirtualConIn.ConInHandle, Handle);
  EXPECT_EQ(Sim::InterfaceOn(Handle, &gEfiSimpleTextInProtocolGuid), &mVirtualConIn.TextIn);
  EXPECT_EQ(Sim::InterfaceOn(Handle, &gEfiSimpleTextInputExProtocolGuid), &mVirtualConIn.TextInEx);
  EXPECT_EQ(Sim::InterfaceOn(Handle, &gKeyRecordProtocolGuid), &mVirtualConIn.KeyRecord);
  EXPECT_EQ(ConInEvents(), Events);
  for (EFI_EVENT Event : Events) {
    EXPECT_TRUE(Sim::IsOpenEvent(Event));
  }
  EXPECT_EQ(mVirtualConIn.RingStart, Ring);
  EXPECT_TRUE(Sim::IsLiveBlock(Ring));

  // Keys still reach the reader that kept it.
  ASSERT_TRUE(Reader->Bound());
  SubmitScanCode(0x1F);
  EFI_INPUT_KEY Key;
  ASSERT_EQ(Reader->TextIn()->ReadKeyStroke(Reader->TextIn(), &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.UnicodeChar, u'a');
  ASSERT_EQ(Reader->TextIn()->ReadKeyStroke(Reader->TextIn(), &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.UnicodeChar, u's');

  // It still counts as installed: no second installation.
  const unsigned Installs = Sim::CallCount("InstallMultipleProtocolInterfaces");
  EXPECT_EQ(Osk->InitializeKeyboard(Osk), EFI_NOT_FOUND);
  EXPECT_EQ(Sim::CallCount("InstallMultipleProtocolInterfaces"), Installs);
  EXPECT_EQ(mVirtualConIn.ConInHandle, Handle);

  Reader->RefuseStop(false);
  EXPECT_EQ(UninstallVirtualConIn(), EFI_SUCCESS);
  ExpectNothingInstalled();
}

// A reader handed a NULL wait event would wait forever: a wait event that
// cannot be made installs nothing, and the next InitializeKeyboard tries
// again.
TEST_F(ConInInstall, AWaitEventThatCannotBeMadeInstallsNothing) {
  for (unsigned Nth = 1; Nth <= 3; Nth++) {
    SCOPED_TRACE(testing::Message() << "CreateEvent call " << Nth << " fails");
    const size_t Blocks = Sim::LiveBlockCount();
    const size_t OpenEvents = Sim::OpenEventCount();
    const unsigned Installs = Sim::CallCount("InstallMultipleProtocolInterfaces");
    const unsigned Connects = Sim::CallCount("ConnectController");
    Sim::FailNthCall("CreateEvent", Nth, EFI_OUT_OF_RESOURCES);

    EXPECT_EQ(InstallVirtualConIn(Private), EFI_OUT_OF_RESOURCES);
    ExpectNothingInstalled();
    EXPECT_EQ(Sim::OpenEventCount(), OpenEvents) << "created events were left open";
    EXPECT_EQ(Sim::LiveBlockCount(), Blocks);
    EXPECT_EQ(Sim::CallCount("InstallMultipleProtocolInterfaces"), Installs);
    EXPECT_EQ(Sim::CallCount("ConnectController"), Connects);
    Sim::ClearFaults();
  }
  EXPECT_EQ(Osk->InitializeKeyboard(Osk), EFI_NOT_FOUND);
  EXPECT_NE(mVirtualConIn.ConInHandle, nullptr) << "InitializeKeyboard did not install again";
  for (EFI_EVENT Event : WaitEvents()) {
    EXPECT_TRUE(Sim::IsOpenEvent(Event));
  }
  EXPECT_TRUE(Reader->Bound());
}

// A release timer that cannot be made only loses its timed release.
TEST_F(ConInInstall, AReleaseTimerThatCannotBeMadeIsLeftNull) {
  for (unsigned Nth = 4; Nth <= 6; Nth++) {
    SCOPED_TRACE(testing::Message() << "CreateEvent call " << Nth << " fails");
    Sim::FailNthCall("CreateEvent", Nth, EFI_OUT_OF_RESOURCES);
    ASSERT_EQ(InstallVirtualConIn(Private), EFI_SUCCESS);
    Sim::ClearFaults();
    const std::vector<EFI_EVENT> Events = ConInEvents();
    for (size_t Index = 0; Index < Events.size(); Index++) {
      if (Index == Nth - 1) {
        EXPECT_EQ(Events[Index], nullptr);
      } else {
        EXPECT_TRUE(Sim::IsOpenEvent(Events[Index])) << "event " << Index;
      }
    }
    Submit({0x2A, 0x1D, 0x38, 0x1E});
    EFI_INPUT_KEY Key;
    ASSERT_EQ(Reader->TextIn()->ReadKeyStroke(Reader->TextIn(), &Key), EFI_SUCCESS);
    EXPECT_EQ(LiveShift(), S0);
    ASSERT_EQ(UninstallVirtualConIn(), EFI_SUCCESS);
    ExpectNothingInstalled();
  }
}

// A success status never stands for a console input that drops every key:
// without a ring nothing is installed.
TEST_F(ConInInstall, ARingThatCannotBeAllocatedInstallsNothing) {
  const size_t Blocks = Sim::LiveBlockCount();
  const size_t OpenEvents = Sim::OpenEventCount();
  Sim::FailNthAllocation(1);
  EXPECT_EQ(InstallVirtualConIn(Private), EFI_OUT_OF_RESOURCES);
  ExpectNothingInstalled();
  EXPECT_EQ(Sim::OpenEventCount(), OpenEvents);
  EXPECT_EQ(Sim::LiveBlockCount(), Blocks);
  EXPECT_EQ(Sim::CallCount("InstallMultipleProtocolInterfaces"), 0u);
  EXPECT_EQ(Sim::CallCount("ConnectController"), 0u);

  Sim::ClearFaults();
  ASSERT_EQ(InstallVirtualConIn(Private), EFI_SUCCESS);
  SubmitScanCode(0x1E);
  EFI_INPUT_KEY Key;
  ASSERT_EQ(Reader->TextIn()->ReadKeyStroke(Reader->TextIn(), &Key), EFI_SUCCESS);
  EXPECT_EQ(Key.UnicodeChar, u'a');
}

TEST_F(ConInInstall, AFailedProtocolInstallLeavesNothingBehind) {
  const size_t Blocks = Sim::LiveBlockCount();
  const size_t OpenEvents = Sim::OpenEventCount();
  Sim::FailNthCall("InstallMultipleProtocolInterfaces", 1, EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(InstallVirtualConIn(Private), EFI_OUT_OF_RESOURCES);
  ExpectNothingInstalled();
  EXPECT_EQ(Sim::OpenEventCount(), OpenEvents) << "the six events were not closed";
  EXPECT_EQ(Sim::CallCount("CloseEvent"), 6u);
  EXPECT_EQ(Sim::LiveBlockCount(), Blocks) << "the ring was not freed";
  EXPECT_EQ(Sim::CallCount("ConnectController"), 0u);

  // The live state still follows the keys; nothing is queued.
  EXPECT_EQ(mVirtualConIn.Keyboard, Private);
  EXPECT_EQ(LiveShift(), S0);
  EXPECT_EQ(LiveToggle(), T0);
  Submit({0x3A, 0x2A, 0x1E});
  EXPECT_EQ(LiveToggle(), TC);
  EXPECT_EQ(LiveShift(), SS);
  EXPECT_EQ(mVirtualConIn.RingTail, nullptr);
  EXPECT_EQ(Sim::LiveBlockCount(), Blocks);
}

TEST_F(ConInInstall, UninstallWithoutAHandleCallsNothing) {
  Sim::ClearCalls();
  EXPECT_EQ(UninstallVirtualConIn(), EFI_SUCCESS);
  EXPECT_TRUE(Sim::Calls().empty()) << Sim::Calls()[0].Service;

  Sim::FailNthCall("InstallMultipleProtocolInterfaces", 1, EFI_DEVICE_ERROR);
  EXPECT_EQ(InstallVirtualConIn(Private), EFI_DEVICE_ERROR);
  Sim::ClearCalls();
  EXPECT_EQ(UninstallVirtualConIn(), EFI_SUCCESS);
  EXPECT_TRUE(Sim::Calls().empty()) << Sim::Calls()[0].Service;
}

}  // namespace
