// The simulated pool: it must report the memory faults of the driver
// (double and foreign frees, overruns), never hand out zeroed memory that
// would hide a missing SetMem, and fail exactly the allocation it is told to.
#include "SimBootServices.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every test runs against a freshly reset simulator, so block numbers, call counts and armed
// failures start over. Tests may therefore leave blocks live and still compare against absolute
// numbers.
class SimPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sim::Reset();
    Bs = Sim::BootServices();
  }
  // The check here is non-fatal because gtest's fatal assertions need a function returning void.
  // After a failed allocation the test goes on with whatever Buffer holds, so callers should test
  // the pointer before relying on it.
  VOID *Allocate(UINTN Size, EFI_MEMORY_TYPE Type = EfiBootServicesData) {
    VOID *Buffer = nullptr;
    EXPECT_EQ(Bs->AllocatePool(Type, Size, &Buffer), EFI_SUCCESS);
    return Buffer;
  }
  EFI_BOOT_SERVICES *Bs = nullptr;
};

TEST_F(SimPoolTest, NewBlockIsNotZero) {
  for (UINTN Size : {1u, 4u, 812u, 4864u}) {
    auto *Bytes = static_cast<UINT8 *>(Allocate(Size));
    ASSERT_NE(Bytes, nullptr);
    for (UINTN i = 0; i < Size; i++) {
      ASSERT_NE(Bytes[i], 0u) << "byte " << i << " of a " << Size << "-byte block";
    }
  }
  // Also when the memory comes back after a free.
  VOID *Old = Allocate(64);
  // Clearing the block first gives the check its force: if the pool handed the same memory back
  // without refilling it, these zeros would show up in Again.
  std::memset(Old, 0, 64);
  ASSERT_EQ(Bs->FreePool(Old), EFI_SUCCESS);
  auto *Again = static_cast<UINT8 *>(Allocate(64));
  for (UINTN i = 0; i < 64; i++) {
    ASSERT_NE(Again[i], 0u);
  }
}

TEST_F(SimPoolTest, DoubleFreeIsReported) {
  VOID *Buffer = Allocate(32);
  ASSERT_EQ(Bs->FreePool(Buffer), EFI_SUCCESS);
  EFI_STATUS Status = EFI_SUCCESS;
  // The macro swallows the expected failure and fails the test if the failure does not occur or
  // lacks this text. The assignment inside it still reaches the local, so the returned status can
  // be checked afterwards.
  EXPECT_NONFATAL_FAILURE(Status = Bs->FreePool(Buffer), "double free");
  EXPECT_EQ(Status, EFI_INVALID_PARAMETER);
}

TEST_F(SimPoolTest, FreeOfMemoryThatIsNoPoolBlockIsReported) {
  UINT8 Local[16];
  auto *Block = static_cast<UINT8 *>(Allocate(32));
  struct Case {
    const char *Name;
    VOID *Address;
  } Cases[] = {{"stack memory", Local}, {"inside a block", Block + 4}, {"NULL", nullptr}};
  // An address counts as a block only if it is exactly what AllocatePool returned: Block + 4 lies
  // in live memory and is still refused.
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    EFI_STATUS Status = EFI_SUCCESS;
    EXPECT_NONFATAL_FAILURE(Status = Bs->FreePool(C.Address), "not a pool block");
    EXPECT_EQ(Status, EFI_INVALID_PARAMETER);
  }
  EXPECT_TRUE(Sim::IsLiveBlock(Block));  // the wrong frees did not touch it
}

TEST_F(SimPoolTest, WriteOutsideABlockIsReported) {
  auto *Before = static_cast<UINT8 *>(Allocate(20));
  auto *After = static_cast<UINT8 *>(Allocate(20));
  // Index 20 is the first byte after a 20-byte block, so the guard has to begin right there, with
  // no slack from rounding the size up. Writing 0 shows up because the guard byte holds something
  // else.
  After[20] = 0;
  EXPECT_NONFATAL_FAILURE(Sim::CheckPoolGuards(), "write outside block #2");
  // The free checks the guards by itself, so an overrun is caught even when nobody calls
  // CheckPoolGuards.
  EXPECT_NONFATAL_FAILURE(Bs->FreePool(After), "write outside block #2");
  EXPECT_TRUE(Sim::CheckPoolGuards());  // a freed block is not checked again
  Before[-1] = 0;
  EXPECT_NONFATAL_FAILURE(Sim::CheckPoolGuards(), "write outside block #1");
  Sim::Reset();  // drop the damaged block
}

TEST_F(SimPoolTest, NthAllocationFailsAndOnlyThatOne) {
  Sim::FailNthAllocation(2);
  VOID *First = nullptr;
  // A recognisable non-null value, so the later IsLiveBlock check is made on a pointer the failed
  // call was given, not on a null from the start.
  VOID *Second = reinterpret_cast<VOID *>(0x1234);
  VOID *Third = nullptr;
  EXPECT_EQ(Bs->AllocatePool(EfiBootServicesData, 8, &First), EFI_SUCCESS);
  EXPECT_EQ(Bs->AllocatePool(EfiBootServicesData, 8, &Second), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Bs->AllocatePool(EfiBootServicesData, 8, &Third), EFI_SUCCESS);
  EXPECT_EQ(Sim::LiveBlockCount(), 2u);
  EXPECT_FALSE(Sim::IsLiveBlock(Second));
  // The failed call is counted and logged like the others; its Faulted flag tells it apart.
  EXPECT_EQ(Sim::CallCount("AllocatePool"), 3u);
  auto Calls = Sim::CallsTo("AllocatePool");
  ASSERT_EQ(Calls.size(), 3u);
  EXPECT_FALSE(Calls[0].Faulted);
  EXPECT_TRUE(Calls[1].Faulted);
  EXPECT_FALSE(Calls[2].Faulted);

  // A run of failures, counted from the next call.
  Sim::FailNthCall("AllocatePool", 1, EFI_OUT_OF_RESOURCES, 2);
  // The run starts at call 1 and is 2 calls long, so the next two allocations fail and the third
  // succeeds. The three calls made earlier do not count.
  VOID *Buffer = nullptr;
  EXPECT_EQ(Bs->AllocatePool(EfiBootServicesData, 8, &Buffer), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Bs->AllocatePool(EfiBootServicesData, 8, &Buffer), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Bs->AllocatePool(EfiBootServicesData, 8, &Buffer), EFI_SUCCESS);

  // Firmware-side allocations neither count nor fail.
  Sim::FailNthAllocation(1);
  {
    // The inner braces end this scope before the next allocation. The failure armed for call 1 is
    // still pending then and hits the first call made outside the scope.
    Sim::FirmwareScope Firmware;
    EXPECT_EQ(Bs->AllocatePool(EfiBootServicesData, 8, &Buffer), EFI_SUCCESS);
  }
  EXPECT_EQ(Bs->AllocatePool(EfiBootServicesData, 8, &Buffer), EFI_OUT_OF_RESOURCES);
}

TEST_F(SimPoolTest, LiveCountFollowsAllocationsAndFrees) {
  size_t Base = Sim::LiveBlockCount();
  VOID *A = Allocate(8);
  VOID *B = Allocate(8, EfiRuntimeServicesData);
  VOID *C = Allocate(8);
  EXPECT_EQ(Sim::LiveBlockCount(), Base + 3);
  // The count by type is absolute: B is the one block of this type, while A and C use the default
  // type of Allocate.
  EXPECT_EQ(Sim::LiveBlockCount(EfiRuntimeServicesData), 1u);
  ASSERT_EQ(Bs->FreePool(A), EFI_SUCCESS);
  EXPECT_EQ(Sim::LiveBlockCount(), Base + 2);
  EXPECT_FALSE(Sim::IsLiveBlock(A));
  // The record is looked up and read while B is still live, before the free below.
  const Sim::PoolBlock *Info = Sim::FindLiveBlock(B);
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(Info->Size, 8u);
  EXPECT_EQ(Info->Type, EfiRuntimeServicesData);
  ASSERT_EQ(Bs->FreePool(B), EFI_SUCCESS);
  ASSERT_EQ(Bs->FreePool(C), EFI_SUCCESS);
  EXPECT_EQ(Sim::LiveBlockCount(), Base);
}

}  // namespace
