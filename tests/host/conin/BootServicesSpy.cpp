// The Boot Services spy.
#include "BootServicesSpy.h"

#include "UefiGlobals.h"

#include <gtest/gtest.h>

namespace {

BootServicesSpy *gSpy = nullptr;

EFI_TPL EFIAPI SpyRaiseTPL(EFI_TPL NewTpl) {
  gSpy->RunActions("RaiseTPL", false);
  EFI_TPL Old = gSpy->Original.RaiseTPL(NewTpl);
  gSpy->RunActions("RaiseTPL", true);
  return Old;
}

VOID EFIAPI SpyCopyMem(VOID *Destination, VOID *Source, UINTN Length) {
  gSpy->RunActions("CopyMem", false);
  gSpy->Original.CopyMem(Destination, Source, Length);
  gSpy->RunActions("CopyMem", true);
}

VOID EFIAPI SpySetMem(VOID *Buffer, UINTN Size, UINT8 Value) {
  gSpy->RunActions("SetMem", false);
  gSpy->Original.SetMem(Buffer, Size, Value);
  gSpy->RunActions("SetMem", true);
}

EFI_STATUS EFIAPI SpyFreePool(VOID *Buffer) {
  gSpy->RunActions("FreePool", false);
  EFI_STATUS Status = gSpy->Original.FreePool(Buffer);
  gSpy->RunActions("FreePool", true);
  return Status;
}

}  // namespace

BootServicesSpy::BootServicesSpy() : Original(*gBS), Table(*gBS), Saved(gBS) {
  EXPECT_EQ(gSpy, nullptr) << "one spy at a time";
  gSpy = this;
  Table.RaiseTPL = SpyRaiseTPL;
  Table.CopyMem = SpyCopyMem;
  Table.SetMem = SpySetMem;
  Table.FreePool = SpyFreePool;
  gBS = &Table;
}

BootServicesSpy::~BootServicesSpy() {
  gBS = Saved;
  gSpy = nullptr;
}

BootServicesSpy *BootServicesSpy::Current() { return gSpy; }

void BootServicesSpy::Before(const char *Service, Action Run) { Entries.push_back({Service, false, std::move(Run)}); }

void BootServicesSpy::After(const char *Service, Action Run) { Entries.push_back({Service, true, std::move(Run)}); }

size_t BootServicesSpy::PendingActions() const { return Entries.size(); }

void BootServicesSpy::RunActions(const char *Service, bool AfterCall) {
  for (size_t Index = 0; Index < Entries.size(); Index++) {
    if (Entries[Index].Service != Service || Entries[Index].After != AfterCall) {
      continue;
    }
    // Taken off before it runs, so that the driver calls it makes meanwhile
    // do not run it again.
    Entry Taken = std::move(Entries[Index]);
    Entries.erase(Entries.begin() + Index);
    if (!Taken.Run()) {
      Entries.insert(Entries.begin() + Index, std::move(Taken));
    } else {
      Index--;
    }
  }
}
