// The two arrival notifications of the driver core: which graphics output
// and which text console the context ends up with.
#include "DriverHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stand-ins: the notifications only keep the interface pointers, they call nothing.
struct Devices {
  EFI_GRAPHICS_OUTPUT_PROTOCOL Gop[3] = {};
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL Text[3] = {};
};

// A console handle: text output with (Gop != NULL) or without a graphics
// output, installed together so that the notification sees both at once.
EFI_HANDLE InstallConsole(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *Text, EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop) {
  Sim::FirmwareScope Firmware;
  EFI_HANDLE Handle = nullptr;
  EFI_STATUS Status =
      Gop != nullptr ? Sim::BootServices()->InstallMultipleProtocolInterfaces(
                           &Handle, &gEfiGraphicsOutputProtocolGuid, Gop, &gEfiSimpleTextOutProtocolGuid, Text, nullptr)
                     : Sim::BootServices()->InstallMultipleProtocolInterfaces(&Handle, &gEfiSimpleTextOutProtocolGuid,
                                                                              Text, nullptr);
  EXPECT_EQ(Status, EFI_SUCCESS);
  return Handle;
}

class ArrivalTest : public DriverTest {
 protected:
  unsigned TextOutRuns() const { return Sim::GetEvent(mTextOutArrivalEvent).NotifyCount; }
  unsigned GopRuns() const { return Sim::GetEvent(mGopArrivalEvent).NotifyCount; }
  Devices D;
};

// ---------------------------------------------------------------------------
// Graphics output
// ---------------------------------------------------------------------------

TEST_F(ArrivalTest, GraphicsOutputArrivalTakesTheFirstInstance) {
  Sim::InstallProtocol(nullptr, &gEfiGraphicsOutputProtocolGuid, &D.Gop[0]);
  EXPECT_EQ(Private->Gop, &D.Gop[0]);
  EXPECT_EQ(GopRuns(), 1u);

  // A second one arrives, but LocateProtocol still yields the first.
  EFI_HANDLE Second = Sim::InstallProtocol(nullptr, &gEfiGraphicsOutputProtocolGuid, &D.Gop[1]);
  EXPECT_EQ(GopRuns(), 2u);
  EXPECT_EQ(Private->Gop, &D.Gop[0]);
  auto Locates = Sim::CallsTo("LocateProtocol");
  ASSERT_EQ(Locates.size(), 2u);
  EXPECT_EQ(Locates[1].Protocol, "EFI_GRAPHICS_OUTPUT_PROTOCOL");

  // The first goes away silently; the next arrival picks the oldest left.
  ASSERT_EQ(Sim::UninstallProtocol(Sim::HandlesWith(&gEfiGraphicsOutputProtocolGuid)[0],
                                   &gEfiGraphicsOutputProtocolGuid, &D.Gop[0]),
            EFI_SUCCESS);
  EXPECT_EQ(Private->Gop, &D.Gop[0]);  // no notification for an uninstall
  Sim::InstallProtocol(nullptr, &gEfiGraphicsOutputProtocolGuid, &D.Gop[2]);
  EXPECT_EQ(Private->Gop, &D.Gop[1]);
  (void)Second;
}

TEST_F(ArrivalTest, GraphicsOutputArrivalReplacesOneGivenThroughSlot14) {
  EFI_GRAPHICS_OUTPUT_PROTOCOL Mine{};
  ASSERT_EQ(Osk->SetGraphicsOutput(Osk, &Mine, TRUE), EFI_SUCCESS);
  Sim::InstallProtocol(nullptr, &gEfiGraphicsOutputProtocolGuid, &D.Gop[0]);
  EXPECT_EQ(Private->Gop, &D.Gop[0]);
  EXPECT_TRUE(Private->CallerManagedScreen);
}

TEST_F(ArrivalTest, FailedGraphicsOutputLookupLeavesNone) {
  Private->Gop = &D.Gop[2];
  Sim::FailNthCall("LocateProtocol", 1, EFI_NOT_FOUND);
  Sim::InstallProtocol(nullptr, &gEfiGraphicsOutputProtocolGuid, &D.Gop[0]);
  EXPECT_EQ(GopRuns(), 1u);
  EXPECT_EQ(Private->Gop, nullptr);
}

// ---------------------------------------------------------------------------
// Text console
// ---------------------------------------------------------------------------

TEST_F(ArrivalTest, TextConsoleIsKeptOnlyWhenItsHandleCarriesAGraphicsOutput) {
  InstallConsole(&D.Text[0], nullptr);
  EXPECT_EQ(TextOutRuns(), 1u);
  EXPECT_EQ(Private->TextOut, nullptr);

  EFI_HANDLE Console = InstallConsole(&D.Text[1], &D.Gop[1]);
  EXPECT_EQ(Private->TextOut, &D.Text[1]);
  auto Tests = Sim::CallsTo("OpenProtocol");
  ASSERT_FALSE(Tests.empty());
  EXPECT_EQ(Tests.back().Protocol, "EFI_GRAPHICS_OUTPUT_PROTOCOL");
  EXPECT_EQ(Tests.back().Handle, Console);
  EXPECT_EQ(Tests.back().Type, static_cast<UINT32>(EFI_OPEN_PROTOCOL_TEST_PROTOCOL));

  // A later console without a graphics output does not replace it.
  InstallConsole(&D.Text[2], nullptr);
  EXPECT_EQ(Private->TextOut, &D.Text[1]);

  // Neither does one whose graphics output comes only after its own arrival ran.
  EFI_HANDLE Late = Sim::InstallProtocol(nullptr, &gEfiSimpleTextOutProtocolGuid, &D.Text[0]);
  Sim::InstallProtocol(Late, &gEfiGraphicsOutputProtocolGuid, &D.Gop[0]);
  EXPECT_EQ(Private->TextOut, &D.Text[1]);
}

TEST_F(ArrivalTest, TextConsolesPendingTogetherAreAllTestedAndTheLastThatPassesWins) {
  struct Case {
    const char *Name;
    bool FirstHasGop;
    bool SecondHasGop;
    int Winner;  // index into D.Text, or -1 for the earlier value
  } Cases[] = {{"both pass", true, true, 1},
               {"only the first passes", true, false, 0},
               {"only the second passes", false, true, 1},
               {"neither passes", false, false, -1}};
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL Earlier{};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    Private->TextOut = &Earlier;
    unsigned RunsBefore = TextOutRuns();
    // Both installed while the arrival notification cannot run yet.
    EFI_TPL Old = Sim::RaiseTpl(TPL_CALLBACK);
    InstallConsole(&D.Text[0], C.FirstHasGop ? &D.Gop[0] : nullptr);
    InstallConsole(&D.Text[1], C.SecondHasGop ? &D.Gop[1] : nullptr);
    EXPECT_EQ(TextOutRuns(), RunsBefore);
    Sim::RestoreTpl(Old);
    EXPECT_EQ(TextOutRuns(), RunsBefore + 1) << "one signal, one run";
    EXPECT_EQ(Private->TextOut, C.Winner < 0 ? &Earlier : &D.Text[C.Winner]);

    // Nothing is left for the next run to find.
    EFI_HANDLE Handle = nullptr;
    UINTN Size = sizeof(Handle);
    {
      Sim::FirmwareScope Firmware;
      EXPECT_EQ(gBS->LocateHandle(ByRegisterNotify, nullptr, mTextOutRegistration, &Size, &Handle), EFI_NOT_FOUND);
    }
  }
}

TEST_F(ArrivalTest, FailedStepForOneConsoleLeavesTextOutAsItWas) {
  struct Case {
    const char *Service;
  } Cases[] = {{"LocateHandle"}, {"HandleProtocol"}, {"OpenProtocol"}};
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL Earlier{};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Service);
    Private->TextOut = &Earlier;
    Sim::FailNthCall(C.Service, 1, EFI_DEVICE_ERROR);
    InstallConsole(&D.Text[0], &D.Gop[0]);
    EXPECT_EQ(Private->TextOut, &Earlier);
    Sim::ClearFaults();
    // The next console still gets through.
    InstallConsole(&D.Text[1], &D.Gop[1]);
    EXPECT_EQ(Private->TextOut, &D.Text[1]);
  }
}

// ---------------------------------------------------------------------------
// Devices that were there before the driver
// ---------------------------------------------------------------------------

class LoadedAfterDevicesTest : public DriverTest {
 protected:
  void BeforeEntry() override {
    InstallConsole(&D.Text[0], &D.Gop[0]);
    Sim::InstallProtocol(nullptr, &gEfiGraphicsOutputProtocolGuid, &D.Gop[1]);
  }
  Devices D;
};

TEST_F(LoadedAfterDevicesTest, EarlierDevicesNeverReachTheNotifications) {
  EXPECT_EQ(Private->Gop, nullptr);
  EXPECT_EQ(Private->TextOut, nullptr);
  EXPECT_EQ(Sim::GetEvent(mGopArrivalEvent).NotifyCount, 0u);
  EXPECT_EQ(Sim::GetEvent(mTextOutArrivalEvent).NotifyCount, 0u);

  // A later graphics output makes the first instance current, an old one.
  EFI_GRAPHICS_OUTPUT_PROTOCOL Later{};
  Sim::InstallProtocol(nullptr, &gEfiGraphicsOutputProtocolGuid, &Later);
  EXPECT_EQ(Private->Gop, &D.Gop[0]);
  // A later text console is the one taken, not the earlier one.
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL LaterText{};
  EFI_GRAPHICS_OUTPUT_PROTOCOL LaterGop{};
  InstallConsole(&LaterText, &LaterGop);
  EXPECT_EQ(Private->TextOut, &LaterText);
}

}  // namespace
