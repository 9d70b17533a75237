// The simulated firmware's hooks for a program that runs no test (the
// fuzzer): the failure handler that turns a report into its own reaction,
// the call and Blt hooks where time can pass inside the driver's work, and
// the poisoning of freed blocks for AddressSanitizer.
#include "SimBootServices.h"
#include "SimGraphicsOutput.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define HOOK_TESTS_HAVE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOOK_TESTS_HAVE_ASAN 1
#endif
#endif
#if defined(HOOK_TESTS_HAVE_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

std::vector<std::string> mReports;
std::vector<std::string> mHookCalls;

void RecordReport(const std::string &Message) { mReports.push_back(Message); }

// Records each call and makes one Boot Services call of its own.
void RecordCall(const char *Service) {
  mHookCalls.push_back(Service);
  VOID *Buffer = nullptr;
  if (Sim::BootServices()->AllocatePool(EfiBootServicesData, 8, &Buffer) == EFI_SUCCESS) {
    Sim::BootServices()->FreePool(Buffer);
  }
}

class SimHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sim::Reset();
    mReports.clear();
    mHookCalls.clear();
  }
  void TearDown() override {
    Sim::SetFailureHandler(nullptr);
    Sim::SetCallHook(nullptr);
    Sim::SetFreedBlockPoisoning(false);
  }
};

TEST_F(SimHookTest, FailureHandlerGetsEachReportAndTheTestStillFails) {
  Sim::SetFailureHandler(RecordReport);
  UINT8 Local[8];
  EXPECT_NONFATAL_FAILURE(Sim::BootServices()->FreePool(Local), "not a pool block");
  ASSERT_EQ(mReports.size(), 1u);
  EXPECT_NE(mReports[0].find("not a pool block"), std::string::npos) << mReports[0];
  // Kept across a reset of the firmware.
  Sim::Reset();
  EXPECT_NONFATAL_FAILURE(Sim::BootServices()->FreePool(Local), "not a pool block");
  EXPECT_EQ(mReports.size(), 2u);
}

TEST_F(SimHookTest, CallHookRunsBeforeEachTrackedCallAndNotForItsOwnCalls) {
  Sim::SetCallHook(RecordCall);
  EFI_BOOT_SERVICES *Bs = Sim::BootServices();
  VOID *Buffer = nullptr;
  ASSERT_EQ(Bs->AllocatePool(EfiBootServicesData, 16, &Buffer), EFI_SUCCESS);
  EFI_TPL Old = Bs->RaiseTPL(TPL_NOTIFY);
  Bs->RestoreTPL(Old);
  {
    // The firmware's own calls do not count.
    Sim::FirmwareScope Untracked;
    Bs->SetMem(Buffer, 16, 0);
  }
  ASSERT_EQ(Bs->FreePool(Buffer), EFI_SUCCESS);
  EXPECT_EQ(mHookCalls, (std::vector<std::string>{"AllocatePool", "RaiseTPL", "RestoreTPL", "FreePool"}));
  // The hook's own allocations ran before each call they preceded.
  std::vector<std::string> Trace = Sim::CallTrace({"AllocatePool", "FreePool"});
  EXPECT_EQ(Trace.front(), "AllocatePool");
  EXPECT_EQ(Trace.size(), 2u + 4u * 2u);
}

// What the screen held at its top-left pixel when the Blt hook ran.
std::vector<UINT8> mSeenAtHook;
Sim::GraphicsOutput *mHookedGop = nullptr;
void RecordBlt() { mSeenAtHook.push_back(mHookedGop->GetPixel(0, 0).Blue); }

TEST_F(SimHookTest, BltHookRunsBeforeEachBltHasAnyEffect) {
  Sim::GraphicsOutput Gop(800, 600);
  mHookedGop = &Gop;
  mSeenAtHook.clear();
  Gop.SetBltHook(RecordBlt);
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Interface = Gop.Interface();
  for (UINT8 Blue : {0x11, 0x22}) {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL Pixel = {Blue, 0, 0, 0};
    EXPECT_EQ(Interface->Blt(Interface, &Pixel, EfiBltBufferToVideo, 0, 0, 0, 0, 1, 1, 0), EFI_SUCCESS);
  }
  // A refused Blt runs it too.
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL Pixel = {0x33, 0, 0, 0};
  EXPECT_EQ(Interface->Blt(Interface, &Pixel, EfiBltBufferToVideo, 0, 0, 800, 0, 1, 1, 0), EFI_INVALID_PARAMETER);
  EXPECT_EQ(mSeenAtHook, (std::vector<UINT8>{Sim::GraphicsOutput::PatternPixel(0, 0).Blue, 0x11, 0x22}));
  Gop.SetBltHook(nullptr);
  EXPECT_EQ(Interface->Blt(Interface, &Pixel, EfiBltBufferToVideo, 0, 0, 0, 0, 1, 1, 0), EFI_SUCCESS);
  EXPECT_EQ(mSeenAtHook.size(), 3u);
}

TEST_F(SimHookTest, FreedBlockIsPoisonedOnlyWhileAsked) {
#if defined(HOOK_TESTS_HAVE_ASAN)
  EFI_BOOT_SERVICES *Bs = Sim::BootServices();
  VOID *Plain = nullptr;
  VOID *Poisoned = nullptr;
  ASSERT_EQ(Bs->AllocatePool(EfiBootServicesData, 64, &Plain), EFI_SUCCESS);
  ASSERT_EQ(Bs->AllocatePool(EfiBootServicesData, 64, &Poisoned), EFI_SUCCESS);
  ASSERT_EQ(Bs->FreePool(Plain), EFI_SUCCESS);
  Sim::SetFreedBlockPoisoning(true);
  ASSERT_EQ(Bs->FreePool(Poisoned), EFI_SUCCESS);
  EXPECT_FALSE(__asan_address_is_poisoned(Plain));
  EXPECT_TRUE(__asan_address_is_poisoned(Poisoned));
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<UINT8 *>(Poisoned) + 63));
  // A double free is still recognised, and a reset gives the memory back.
  EXPECT_NONFATAL_FAILURE(Bs->FreePool(Poisoned), "double free");
  Sim::Reset();
#else
  GTEST_SKIP() << "needs AddressSanitizer";
#endif
}

}  // namespace
