// InitializeKeyboard and StopKeyboard.
#include "LifecycleFixture.h"

#include <algorithm>
#include <cstring>

namespace {

using InitializeTest = LifecycleTest;
using StopTest = LifecycleTest;

// Handles that carry the driver's console input.
size_t ConsoleInputHandles() { return Sim::HandlesWith(&gKeyRecordProtocolGuid).size(); }

TEST_F(InitializeTest, SecondCallOnlySetsTheCellSizeAgain) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  EXPECT_TRUE(Private->Initialized);
  EXPECT_EQ(Private->Gop, Gop->Interface());
  EXPECT_EQ(Private->PointerDevice, Pointer->Interface());
  EXPECT_EQ(ConsoleInputHandles(), 1u);

  Private->CellWidth = 0;
  Private->CellHeight = 0;
  Sim::ClearCalls();
  EXPECT_EQ(Initialize(), EFI_SUCCESS);
  EXPECT_EQ(Private->CellWidth, KEY_CELL_WIDTH);
  EXPECT_EQ(Private->CellHeight, KEY_CELL_HEIGHT);
  EXPECT_TRUE(Sim::Calls().empty()) << Sim::CallTrace().front();
  EXPECT_EQ(ConsoleInputHandles(), 1u);
}

TEST_F(InitializeTest, WithoutGraphicsOutputFailsThenSucceedsOnceOneArrives) {
  ASSERT_EQ(Gop->Uninstall(), EFI_SUCCESS);
  EXPECT_EQ(Initialize(), EFI_NOT_FOUND);
  EXPECT_FALSE(Private->Initialized);
  EXPECT_EQ(Private->Gop, nullptr);
  // The pointer device is not looked for after the graphics output failed.
  EXPECT_EQ(LocateCount(gPointerDeviceProtocolGuid), 0u);
  EXPECT_EQ(Private->CellWidth, KEY_CELL_WIDTH);
  EXPECT_NE(Private->SavedBackground, nullptr);
  EXPECT_NE(mCurrentKeyMap, nullptr);
  EXPECT_NE(mVirtualConIn.ConInHandle, nullptr);
  EXPECT_EQ(ConsoleInputHandles(), 1u);
  const size_t BlocksAfterFirst = Sim::LiveBlockCount();

  // Stop does nothing after a failed initialization.
  EXPECT_EQ(Stop(), EFI_SUCCESS);
  EXPECT_NE(mVirtualConIn.ConInHandle, nullptr);
  EXPECT_EQ(Sim::LiveBlockCount(), BlocksAfterFirst);

  Gop->Install(TextOut->Handle());
  EXPECT_EQ(Initialize(), EFI_SUCCESS);
  EXPECT_TRUE(Private->Initialized);
  EXPECT_EQ(Private->Gop, Gop->Interface());
  EXPECT_EQ(ConsoleInputHandles(), 1u);
  // The buffers of the first call are kept, not made twice.
  EXPECT_EQ(Sim::LiveBlockCount(), BlocksAfterFirst);
}

TEST_F(InitializeTest, MissingPointerDeviceKeepsTheGraphicsOutputFound) {
  ASSERT_EQ(Pointer->Uninstall(), EFI_SUCCESS);
  EXPECT_EQ(Initialize(), EFI_NOT_FOUND);
  EXPECT_FALSE(Private->Initialized);
  EXPECT_EQ(Private->Gop, Gop->Interface());
  EXPECT_EQ(Private->PointerDevice, nullptr);

  Pointer->Install();
  Sim::ClearCalls();
  EXPECT_EQ(Initialize(), EFI_SUCCESS);
  EXPECT_EQ(LocateCount(gEfiGraphicsOutputProtocolGuid), 0u);
  EXPECT_EQ(Private->PointerDevice, Pointer->Interface());
  EXPECT_EQ(ConsoleInputHandles(), 1u);
}

// A console input that cannot be installed fails the initialization with
// its status, and the next call installs it.
TEST_F(InitializeTest, FailedConsoleInputInstallFailsAndIsRetried) {
  struct Case {
    const char *What;
    const char *Service;
    bool BuffersFirst;  // the buffers already made, so the ring is the first allocation
  } Cases[] = {
      {"wait event", "CreateEvent", false},
      {"key ring", "AllocatePool", true},
      {"protocol install", "InstallMultipleProtocolInterfaces", false},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    ResetFirmwareAndDriver();
    BeforeEntry();
    Private = RunDriverEntry().Private;
    ASSERT_NE(Private, nullptr);
    Osk = &Private->Protocol;
    if (C.BuffersFirst) {
      AllocateKeyboardBuffers(Private, KEY_CELL_WIDTH, KEY_CELL_HEIGHT);
    }
    Sim::FailNthCall(C.Service, 1, EFI_OUT_OF_RESOURCES);
    EXPECT_EQ(Initialize(), EFI_OUT_OF_RESOURCES);
    Sim::ClearFaults();
    EXPECT_FALSE(Private->Initialized);
    EXPECT_EQ(mVirtualConIn.ConInHandle, nullptr);
    EXPECT_EQ(ConsoleInputHandles(), 0u);

    EXPECT_EQ(Initialize(), EFI_SUCCESS);
    EXPECT_TRUE(Private->Initialized);
    EXPECT_NE(mVirtualConIn.ConInHandle, nullptr);
    EXPECT_EQ(ConsoleInputHandles(), 1u);
    EXPECT_EQ(Stop(), EFI_SUCCESS);
  }
}

TEST_F(InitializeTest, GraphicsOutputGivenThroughSlot14IsTheOneUsed) {
  Sim::GraphicsOutput Other(1024, 768);
  ASSERT_EQ(Osk->SetGraphicsOutput(Osk, Other.Interface(), FALSE), EFI_SUCCESS);
  Sim::ClearCalls();
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  EXPECT_EQ(LocateCount(gEfiGraphicsOutputProtocolGuid), 0u);
  EXPECT_EQ(Private->Gop, Other.Interface());
  ASSERT_EQ(Osk->SetGraphicsOutput(Osk, nullptr, FALSE), EFI_SUCCESS);
}

TEST_F(StopTest, BeforeInitializeChangesNothing) {
  const size_t Blocks = Sim::LiveBlockCount();
  Sim::ClearCalls();
  EXPECT_EQ(Stop(), EFI_SUCCESS);
  EXPECT_TRUE(Sim::Calls().empty());
  EXPECT_EQ(Sim::LiveBlockCount(), Blocks);
  EXPECT_FALSE(Private->Initialized);
}

TEST_F(StopTest, WhileShownRestoresTheScreenThenTearsDown) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  ASSERT_FALSE(ScreenIsPattern());
  EFI_EVENT Timer = Private->PollTimerEvent;
  ASSERT_TRUE(Sim::IsOpenEvent(Timer));
  EFI_HANDLE FirstConsoleInput = mVirtualConIn.ConInHandle;

  std::string Why;
  EXPECT_EQ(Stop(), EFI_SUCCESS);
  EXPECT_TRUE(ScreenIsPattern(&Why)) << Why;
  EXPECT_FALSE(Private->Protocol.KeyboardShown);
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_FALSE(Private->Initialized);
  EXPECT_EQ(Sim::ListenerHiddenCount(), 1u);
  EXPECT_EQ(Private->PollTimerEvent, nullptr);
  EXPECT_FALSE(Sim::IsOpenEvent(Timer));
  EXPECT_EQ(Private->SavedBackground, nullptr);
  EXPECT_EQ(Private->ScreenCapture, nullptr);
  EXPECT_EQ(Private->KeyboardImage, nullptr);
  EXPECT_EQ(mCurrentKeyMap, nullptr);
  EXPECT_EQ(mVirtualConIn.ConInHandle, nullptr);
  EXPECT_EQ(ConsoleInputHandles(), 0u);
  // What stop leaves alone.
  EXPECT_EQ(Private->Gop, Gop->Interface());
  EXPECT_EQ(Private->PointerDevice, Pointer->Interface());
  EXPECT_NE(Private->TextOut, nullptr);
  EXPECT_NE(Private->HiiFont, nullptr);

  // A second stop finds nothing to do.
  Sim::ClearCalls();
  EXPECT_EQ(Stop(), EFI_SUCCESS);
  EXPECT_TRUE(Sim::Calls().empty());

  Sim::ClearCalls();
  EXPECT_EQ(Initialize(), EFI_SUCCESS);
  EXPECT_EQ(LocateCount(gEfiGraphicsOutputProtocolGuid), 0u);
  EXPECT_EQ(LocateCount(gPointerDeviceProtocolGuid), 0u);
  EXPECT_NE(mVirtualConIn.ConInHandle, nullptr);
  EXPECT_NE(mVirtualConIn.ConInHandle, FirstConsoleInput);
  EXPECT_EQ(ConsoleInputHandles(), 1u);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_NE(Private->PollTimerEvent, nullptr);
  EXPECT_NE(Private->PollTimerEvent, Timer);
  EXPECT_EQ(Stop(), EFI_SUCCESS);
}

// The poll timer is cancelled and closed before any buffer is freed, so no
// tick reaches freed memory; also when the keyboard was already hidden and
// the hide cancels nothing.
TEST_F(StopTest, StopsThePollTimerBeforeItFreesTheBuffers) {
  for (bool Shown : {true, false}) {
    SCOPED_TRACE(Shown ? "shown" : "hidden");
    ASSERT_EQ(Initialize(), EFI_SUCCESS);
    ASSERT_EQ(Show(), EFI_SUCCESS);
    if (!Shown) {
      ASSERT_EQ(Hide(), EFI_SUCCESS);
    }
    EFI_EVENT Timer = Private->PollTimerEvent;
    std::vector<const VOID *> Buffers = {Private->SavedBackground, Private->ScreenCapture, Private->KeyboardImage,
                                         Private->CellBuffer,      Private->WideKeyBuffer, mCurrentKeyMap,
                                         Private->FontDisplayInfo};
    for (const LETTER_KEY_RECORD &Letter : Private->LetterKeys) {
      Buffers.push_back(Letter.UpperImage);
      Buffers.push_back(Letter.LowerImage);
    }
    Sim::ClearCalls();
    ASSERT_EQ(Stop(), EFI_SUCCESS);
    const size_t None = ~(size_t)0;
    size_t LastCancel = None, Close = None, FirstFree = None, Frees = 0;
    const std::vector<Sim::CallRecord> &Calls = Sim::Calls();
    for (size_t Index = 0; Index < Calls.size(); Index++) {
      const Sim::CallRecord &Call = Calls[Index];
      if (Call.Service == "SetTimer" && Call.Event == Timer && Call.Type == TimerCancel && Close == None) {
        LastCancel = Index;
      } else if (Call.Service == "CloseEvent" && Call.Event == Timer) {
        Close = Index;
      } else if (Call.Service == "FreePool" &&
                 std::find(Buffers.begin(), Buffers.end(), Call.Pointer) != Buffers.end()) {
        FirstFree = FirstFree == None ? Index : FirstFree;
        Frees++;
      }
    }
    ASSERT_NE(LastCancel, None) << "the timer was not cancelled";
    ASSERT_NE(Close, None) << "the timer was not closed";
    EXPECT_LT(LastCancel, Close);
    EXPECT_EQ(Frees, Buffers.size());
    EXPECT_LT(Close, FirstFree);
  }
}

// Stop calls slot 4 through the table, so a replaced slot sees it.
TEST_F(StopTest, HidesThroughTheInterfaceTable) {
  static unsigned HideCalls;
  HideCalls = 0;
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  Osk->HideKeyboard = [](ON_SCREEN_KEYBOARD_PROTOCOL *This) -> EFI_STATUS {
    HideCalls++;
    return HideKeyboard(This);
  };
  EXPECT_EQ(Stop(), EFI_SUCCESS);
  EXPECT_EQ(HideCalls, 1u);
  EXPECT_TRUE(ScreenIsPattern());
  Osk->HideKeyboard = HideKeyboard;
}

TEST_F(StopTest, NextInitializeKeepsTheLayoutChosenBefore) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(SetLayout(LAYOUT_COMPACT), EFI_SUCCESS);
  ASSERT_EQ(Stop(), EFI_SUCCESS);
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  EXPECT_EQ(Private->LayoutIndex, LAYOUT_COMPACT);
  EXPECT_EQ(Private->Columns, 10u);
  EXPECT_EQ(Private->Rows, 4u);
  EXPECT_EQ(Private->KeyboardWidth, 320u);
  EXPECT_EQ(Private->KeyboardHeight, 152u);
  EXPECT_EQ(BlockSize(Private->SavedBackground), 320u * 152u * 4u);
  ASSERT_NE(mCurrentKeyMap, nullptr);
  EXPECT_EQ(BlockSize(mCurrentKeyMap), 40u * sizeof(KEY_MAP_ENTRY));
  EXPECT_EQ(std::memcmp(mCurrentKeyMap, mCompactKeyMap, sizeof(mCompactKeyMap)), 0);
  EXPECT_EQ(Stop(), EFI_SUCCESS);
}

}  // namespace
