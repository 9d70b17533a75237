// The simulated firmware's Boot Services core: the tables, Reset, the call
// log and fault injection, pool memory, TPL and the small members.
#include "SimBootInternal.h"

#include "KeyRecord.h"
#include "OnScreenKeyboard.h"
#include "PlatformServices.h"
#include "PointerDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. The second test is
// nested because a preprocessor without __has_feature cannot parse it as part of one condition.
#define SIM_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIM_HAS_ASAN 1
#endif
#endif
#if defined(SIM_HAS_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace Sim {
namespace Internal {

// 0 means code under test is running and its calls are tracked; above 0 the firmware itself is
// calling.
int gFirmwareDepth = 0;

namespace {
// Replaced as a whole by Reset, and created on first use by S().
std::unique_ptr<State> mState;

// Outside State, so that Reset keeps them.
void (*mFailureHandler)(const std::string &Message) = nullptr;
void (*mCallHook)(const char *Service) = nullptr;
// True while the hook runs, so that calls the hook makes through the table do not start it again.
bool mInCallHook = false;
// Read at the moment of a free; each block remembers the answer in Poisoned.
bool mPoisonFreedBlocks = false;

constexpr size_t kGuard = 16;
constexpr UINT8 kGuardByte = 0xFD;
// Freed bytes held back before FreeInternal starts to return memory to the C heap.
constexpr size_t kQuarantineLimit = 256u * 1024u * 1024u;

const char *const kServiceNames[] = {"RaiseTPL",
                                     "RestoreTPL",
                                     "AllocatePages",
                                     "FreePages",
                                     "GetMemoryMap",
                                     "AllocatePool",
                                     "FreePool",
                                     "CreateEvent",
                                     "SetTimer",
                                     "WaitForEvent",
                                     "SignalEvent",
                                     "CloseEvent",
                                     "CheckEvent",
                                     "InstallProtocolInterface",
                                     "ReinstallProtocolInterface",
                                     "UninstallProtocolInterface",
                                     "HandleProtocol",
                                     "RegisterProtocolNotify",
                                     "LocateHandle",
                                     "LocateDevicePath",
                                     "InstallConfigurationTable",
                                     "LoadImage",
                                     "StartImage",
                                     "Exit",
                                     "UnloadImage",
                                     "ExitBootServices",
                                     "GetNextMonotonicCount",
                                     "Stall",
                                     "SetWatchdogTimer",
                                     "ConnectController",
                                     "DisconnectController",
                                     "OpenProtocol",
                                     "CloseProtocol",
                                     "OpenProtocolInformation",
                                     "ProtocolsPerHandle",
                                     "LocateHandleBuffer",
                                     "LocateProtocol",
                                     "InstallMultipleProtocolInterfaces",
                                     "UninstallMultipleProtocolInterfaces",
                                     "CalculateCrc32",
                                     "CopyMem",
                                     "SetMem",
                                     "CreateEventEx"};

// Lets FailNthCall and CallCount report a misspelled service name, which would otherwise just
// never match.
bool IsServiceName(const std::string &Name) {
  for (const char *N : kServiceNames) {
    if (Name == N) {
      return true;
    }
  }
  return false;
}

struct NamedGuid {
  EFI_GUID Guid;
  std::string Name;
};

const std::vector<NamedGuid> &GuidNames() {
  static const std::vector<NamedGuid> Names = {
      {EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID, "EFI_GRAPHICS_OUTPUT_PROTOCOL"},
      {EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL_GUID, "EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL"},
      {EFI_SIMPLE_TEXT_INPUT_PROTOCOL_GUID, "EFI_SIMPLE_TEXT_INPUT_PROTOCOL"},
      {EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL_GUID, "EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL"},
      {EFI_HII_FONT_PROTOCOL_GUID, "EFI_HII_FONT_PROTOCOL"},
      {EFI_DRIVER_BINDING_PROTOCOL_GUID, "EFI_DRIVER_BINDING_PROTOCOL"},
      {EFI_LOADED_IMAGE_PROTOCOL_GUID, "EFI_LOADED_IMAGE_PROTOCOL"},
      {EFI_DEVICE_PATH_PROTOCOL_GUID, "EFI_DEVICE_PATH_PROTOCOL"},
      {EFI_SIMPLE_FILE_SYSTEM_PROTOCOL_GUID, "EFI_SIMPLE_FILE_SYSTEM_PROTOCOL"},
      {EFI_CONSOLE_IN_DEVICE_GUID, "EFI_CONSOLE_IN_DEVICE"},
      {ON_SCREEN_KEYBOARD_PROTOCOL_GUID, "ON_SCREEN_KEYBOARD_PROTOCOL"},
      {KEY_RECORD_PROTOCOL_GUID, "KEY_RECORD_PROTOCOL"},
      {POINTER_DEVICE_PROTOCOL_GUID, "POINTER_DEVICE_PROTOCOL"},
      {DISPLAY_MODE_PROTOCOL_GUID, "DISPLAY_MODE_PROTOCOL"},
      {LEGEND_FONT_POLICY_GUID, "LEGEND_FONT_POLICY"},
      {KEYBOARD_LISTENER_PROTOCOL_GUID, "KEYBOARD_LISTENER_PROTOCOL"},
      {KEY_READ_HOOK_PROTOCOL_GUID, "KEY_READ_HOOK_PROTOCOL"},
      {BUTTON_ACTIVE_PROTOCOL_GUID, "BUTTON_ACTIVE_PROTOCOL"},
      {BUTTON_INACTIVE_PROTOCOL_GUID, "BUTTON_INACTIVE_PROTOCOL"},
      {ESCAPE_KEY_PROTOCOL_GUID, "ESCAPE_KEY_PROTOCOL"},
      {DEL_ZONE_END_PROTOCOL_GUID, "DEL_ZONE_END_PROTOCOL"},
  };
  return Names;
}

// Marks the user bytes of a freed block unreadable for AddressSanitizer, or
// readable again before the memory goes back to the C heap.
void PoisonBlock(const Block &B, bool Poison) {
#if defined(SIM_HAS_ASAN)
  if (Poison) {
    ASAN_POISON_MEMORY_REGION(B.Info.Address, B.Info.Size);
  } else {
    ASAN_UNPOISON_MEMORY_REGION(B.Info.Address, B.Info.Size);
  }
#else
  (void)B;
  (void)Poison;
#endif
}

// The user bytes sit between two guards: for a block of 24 bytes, Raw[0..15] and Raw[40..55] must
// still hold kGuardByte.
bool GuardsIntact(const Block &B) {
  const UINT8 *Raw = B.Raw;
  for (size_t i = 0; i < kGuard; i++) {
    if (Raw[i] != kGuardByte || Raw[kGuard + B.Info.Size + i] != kGuardByte) {
      return false;
    }
  }
  return true;
}

std::string BlockText(const Block &B) {
  std::ostringstream O;
  O << "block #" << B.Info.Serial << " at " << B.Info.Address << " (" << B.Info.Size << " bytes)";
  return O.str();
}
}  // namespace

State &S() {
  // Reset stores the new state before it calls anything that comes back here, so this does not
  // recurse.
  if (!mState) {
    Sim::Reset();
  }
  return *mState;
}

void Fail(const std::string &Message) {
  // Tests mState directly instead of calling S(), so reporting a failure never builds a firmware
  // as a side effect.
  if (mState) {
    mState->Failures++;
  }
  if (mFailureHandler != nullptr) {
    mFailureHandler(Message);
  }
  // ADD_FAILURE does not stop the test, so every caller has to go on to a sensible return of its
  // own.
  ADD_FAILURE() << "sim: " << Message;
}

std::string HandleName(EFI_HANDLE Handle) {
  std::ostringstream O;
  O << Handle;
  return O.str();
}

// Whether the call is tracked is settled here, once, and stays so for the object's life. An
// untracked call is not counted or logged and meets no fault. A fault found here is only noted:
// the service member has to ask Faulted() and return early itself.
Call::Call(const char *Service, const EFI_GUID *Guid) : mTracked(gFirmwareDepth == 0) {
  if (!mTracked) {
    return;
  }
  // The hook runs before this call is counted, logged or matched with faults, so calls made by the
  // hook stand earlier in the log. The state is fetched only afterwards, which lets the hook
  // change it.
  if (mCallHook != nullptr && !mInCallHook) {
    mInCallHook = true;
    mCallHook(Service);
    mInCallHook = false;
  }
  State &St = S();
  St.CallCounts[Service]++;
  CallRecord R{};
  R.Service = Service;
  if (Guid != nullptr) {
    R.Guid = *Guid;
    R.Protocol = GuidName(Guid);
  }
  R.Time = St.Now;
  St.Log.push_back(R);
  // An index is kept instead of a pointer, because nested calls append to the log and may move its
  // records.
  mIndex = St.Log.size() - 1;

  // Each waiting fault for this service counts down by one per tracked call. With a Countdown of
  // 3, the first two calls bring it to 1 and the third is struck. It then stays at 1, so a fault
  // with Times above 1 strikes consecutive calls.
  for (size_t i = 0; i < St.Faults.size();) {
    Fault &F = St.Faults[i];
    if (F.Service != Service) {
      i++;
      continue;
    }
    if (F.Countdown > 1) {
      F.Countdown--;
      i++;
      continue;
    }
    // One call takes one fault. A second fault that is also due is left untouched and strikes the
    // next call.
    if (!mFaultHit) {
      mFaultHit = true;
      mFaultValue = F.Status;
      if (F.Times != kAlways && --F.Times == 0) {
        // Erasing moves the next fault to index i, so the loop continues without advancing. F is
        // dangling from here on.
        St.Faults.erase(St.Faults.begin() + i);
        continue;
      }
    }
    i++;
  }
  St.Log[mIndex].Faulted = mFaultHit;
}

CallRecord *Call::Rec() { return mTracked ? &S().Log[mIndex] : nullptr; }

// Hands the status back so that a member can record and return it in one statement.
EFI_STATUS Call::Done(EFI_STATUS Status) {
  if (mTracked) {
    S().Log[mIndex].Status = Status;
  }
  return Status;
}

// ---------------------------------------------------------------------------
// Pool
// ---------------------------------------------------------------------------

EFI_STATUS AllocateInternal(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer) {
  if (Buffer == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  // Conventional and persistent memory cannot be asked for as pool, and the values from
  // EfiMaxMemoryType up to 0x6FFFFFFF are reserved. Types from 0x70000000 on belong to OEMs and OS
  // loaders and are accepted.
  if (Type == EfiConventionalMemory || Type == EfiPersistentMemory ||
      (Type >= EfiMaxMemoryType && static_cast<UINT32>(Type) < 0x70000000u)) {
    return EFI_INVALID_PARAMETER;
  }
  // Far beyond anything a keyboard needs: a size computed from garbage.
  if (Size > 256u * 1024u * 1024u) {
    return EFI_OUT_OF_RESOURCES;
  }
  State &St = S();
  auto B = std::make_unique<Block>();
  // A Size of 0 still gets its 32 guard bytes, and so an address of its own that can be freed.
  B->Raw = static_cast<UINT8 *>(std::malloc(kGuard * 2 + Size));
  if (B->Raw == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  std::memset(B->Raw, kGuardByte, kGuard);
  // A fixed fill makes reads of uninitialised pool memory give the same result on every run.
  std::memset(B->Raw + kGuard, kPoolFillByte, Size);
  std::memset(B->Raw + kGuard + Size, kGuardByte, kGuard);
  B->Info.Address = B->Raw + kGuard;
  B->Info.Size = Size;
  B->Info.Type = Type;
  B->Info.Serial = ++St.BlockSerial;
  St.BlockAt[B->Info.Address] = B.get();
  *Buffer = B->Info.Address;
  // Moving the unique_ptr does not move the Block, so the raw pointer in BlockAt stays good.
  St.Blocks.push_back(std::move(B));
  return EFI_SUCCESS;
}

EFI_STATUS FreeInternal(VOID *Buffer, const char *Who) {
  State &St = S();
  auto It = St.BlockAt.find(Buffer);
  // NULL ends up here too, as do addresses inside a block: only the exact start address is in the
  // map.
  if (It == St.BlockAt.end()) {
    std::ostringstream O;
    O << Who << " of " << Buffer << ", which is not a pool block";
    Fail(O.str());
    return EFI_INVALID_PARAMETER;
  }
  Block &B = *It->second;
  // Freed blocks stay in BlockAt while quarantined, which is how a second free is told apart from
  // a foreign pointer.
  if (!B.Live) {
    Fail(std::string(Who) + ": double free of " + BlockText(B));
    return EFI_INVALID_PARAMETER;
  }
  // A damaged guard is reported, but the free still goes through and returns EFI_SUCCESS.
  if (!GuardsIntact(B)) {
    Fail(std::string(Who) + ": write outside " + BlockText(B));
  }
  B.Live = false;
  // Freed blocks stay reserved (and scribbled over) so that a later free of
  // the same address is recognised and a use after free reads garbage.
  std::memset(B.Info.Address, kFreedFillByte, B.Info.Size);
  // Stored per block, because the setting may change before the memory is released and the poison
  // must be lifted then. Poisoning follows the fill above, since AddressSanitizer would report a
  // write to a poisoned region.
  B.Poisoned = mPoisonFreedBlocks;
  if (B.Poisoned) {
    PoisonBlock(B, true);
  }
  St.QuarantineBytes += B.Info.Size;
  // Once more than 256 MB is held, blocks are released in allocation order until at most 128 MB
  // remains. The block just freed is passed over, so it is still recognised afterwards.
  if (St.QuarantineBytes > kQuarantineLimit) {
    for (auto &Old : St.Blocks) {
      if (!Old->Live && Old->Raw != nullptr && Old.get() != &B) {
        St.QuarantineBytes -= Old->Info.Size;
        // The address leaves the map because malloc may hand it out again for a new block.
        St.BlockAt.erase(Old->Info.Address);
        if (Old->Poisoned) {
          PoisonBlock(*Old, false);
        }
        std::free(Old->Raw);
        // NULL marks the memory as returned. The Block record itself stays in Blocks until Reset.
        Old->Raw = nullptr;
        if (St.QuarantineBytes <= kQuarantineLimit / 2) {
          break;
        }
      }
    }
  }
  return EFI_SUCCESS;
}

// ---------------------------------------------------------------------------
// TPL
// ---------------------------------------------------------------------------

void RaiseInternal(EFI_TPL NewTpl, EFI_TPL *Old) {
  // The old level is stored before the checks, so the caller gets a valid value even when the
  // raise is refused. A refused raise leaves the TPL as it was; raising to the current level is
  // allowed.
  State &St = S();
  *Old = St.Tpl;
  if (NewTpl > TPL_HIGH_LEVEL) {
    Fail("RaiseTPL to " + std::to_string(NewTpl) + ", above TPL_HIGH_LEVEL");
    return;
  }
  if (NewTpl < St.Tpl) {
    Fail("RaiseTPL to " + std::to_string(NewTpl) + " below the current TPL " + std::to_string(St.Tpl));
    return;
  }
  St.Tpl = NewTpl;
}

void RestoreInternal(EFI_TPL OldTpl) {
  State &St = S();
  // A refused restore changes nothing and dispatches nothing.
  if (OldTpl > St.Tpl) {
    Fail("RestoreTPL to " + std::to_string(OldTpl) + " above the current TPL " + std::to_string(St.Tpl));
    return;
  }
  if (OldTpl < TPL_APPLICATION) {
    Fail("RestoreTPL to " + std::to_string(OldTpl) + ", below TPL_APPLICATION");
    return;
  }
  // The level drops before the dispatch, so notifications that were held back see the restored TPL
  // as the current one.
  St.Tpl = OldTpl;
  DispatchPending(OldTpl);
}

DatabaseLock::DatabaseLock() {
  State &St = S();
  mSaved = St.Tpl;
  // Sets the level directly, not through RaiseInternal, which would report a failure when the
  // caller is already above TPL_NOTIFY. Such a caller simply keeps its level.
  if (St.Tpl < TPL_NOTIFY) {
    St.Tpl = TPL_NOTIFY;
  }
}

DatabaseLock::~DatabaseLock() {
  State &St = S();
  // Goes back to the level found at construction. With nested locks the inner one returns to
  // TPL_NOTIFY or higher, and only the outermost lets the level fall below it.
  St.Tpl = mSaved;
  DispatchPending(mSaved);
}

namespace {

// ---------------------------------------------------------------------------
// Table members of this file
// ---------------------------------------------------------------------------

EFI_TPL EFIAPI BsRaiseTPL(EFI_TPL NewTpl) {
  // The return value is a TPL and not a status, so a fault injected here is marked in the log but
  // the raise still happens. RestoreTPL, CopyMem and SetMem, which return nothing, behave alike.
  Call C("RaiseTPL");
  if (auto *R = C.Rec()) {
    R->Tpl = NewTpl;
  }
  EFI_TPL Old;
  RaiseInternal(NewTpl, &Old);
  C.Done(EFI_SUCCESS);
  return Old;
}

VOID EFIAPI BsRestoreTPL(EFI_TPL OldTpl) {
  Call C("RestoreTPL");
  if (auto *R = C.Rec()) {
    R->Tpl = OldTpl;
  }
  // The record is completed first, because notifications run by the restore may make and log calls
  // of their own.
  C.Done(EFI_SUCCESS);
  RestoreInternal(OldTpl);
}

EFI_STATUS EFIAPI BsAllocatePool(EFI_MEMORY_TYPE PoolType, UINTN Size, VOID **Buffer) {
  Call C("AllocatePool");
  if (auto *R = C.Rec()) {
    R->Type = PoolType;
    R->Size = Size;
  }
  // A struck allocation returns before Buffer is touched, so the caller's pointer keeps its old
  // value.
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  EFI_STATUS Status = AllocateInternal(PoolType, Size, Buffer);
  if (auto *R = C.Rec()) {
    // The status is tested before Buffer is read, as a NULL Buffer is one of the reasons to fail.
    R->Pointer = Status == EFI_SUCCESS ? *Buffer : nullptr;
  }
  return C.Done(Status);
}

EFI_STATUS EFIAPI BsFreePool(VOID *Buffer) {
  Call C("FreePool");
  if (auto *R = C.Rec()) {
    R->Pointer = Buffer;
    // Looked up with find, so an unknown pointer adds no entry to the map. A block already freed
    // but still quarantined is found as well, and its size is logged.
    auto It = S().BlockAt.find(Buffer);
    if (It != S().BlockAt.end()) {
      R->Size = It->second->Info.Size;
    }
  }
  // A struck free leaves the block live, and it still shows in LiveBlocks.
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  return C.Done(FreeInternal(Buffer, "FreePool"));
}

VOID EFIAPI BsCopyMem(VOID *Destination, VOID *Source, UINTN Length) {
  Call C("CopyMem");
  if (auto *R = C.Rec()) {
    R->Pointer = Destination;
    R->Size = Length;
  }
  // NULL pointers are accepted when Length is 0.
  if (Length != 0 && (Destination == nullptr || Source == nullptr)) {
    Fail("CopyMem of " + std::to_string(Length) + " bytes with a NULL pointer");
    return;
  }
  if (Length != 0) {
    // CopyMem must cope with overlapping buffers, hence memmove and not memcpy.
    std::memmove(Destination, Source, Length);
  }
  C.Done(EFI_SUCCESS);
}

VOID EFIAPI BsSetMem(VOID *Buffer, UINTN Size, UINT8 Value) {
  Call C("SetMem");
  if (auto *R = C.Rec()) {
    R->Pointer = Buffer;
    R->Size = Size;
    R->Value = Value;
  }
  if (Size != 0 && Buffer == nullptr) {
    Fail("SetMem of " + std::to_string(Size) + " bytes at NULL");
    return;
  }
  if (Size != 0) {
    std::memset(Buffer, Value, Size);
  }
  C.Done(EFI_SUCCESS);
}

EFI_STATUS EFIAPI BsStall(UINTN Microseconds) {
  Call C("Stall");
  if (auto *R = C.Rec()) {
    R->Value = Microseconds;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  // The virtual clock counts in units of 100 ns, ten to a microsecond: a stall of 1000
  // microseconds advances it by 10000. No real time is spent waiting.
  Sim::AdvanceTime(static_cast<UINT64>(Microseconds) * 10u);
  return C.Done(EFI_SUCCESS);
}

EFI_STATUS EFIAPI BsGetNextMonotonicCount(UINT64 *Count) {
  Call C("GetNextMonotonicCount");
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  // A NULL Count does not use up a number. The first successful call after Reset yields 1.
  if (Count == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  *Count = ++S().MonotonicCount;
  return C.Done(EFI_SUCCESS);
}

EFI_STATUS EFIAPI BsSetWatchdogTimer(UINTN Timeout, UINT64 WatchdogCode, UINTN DataSize, CHAR16 *WatchdogData) {
  (void)WatchdogCode;
  (void)DataSize;
  (void)WatchdogData;
  // Only the timeout is logged; no watchdog is armed, so nothing ever expires.
  Call C("SetWatchdogTimer");
  if (auto *R = C.Rec()) {
    R->Value = Timeout;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  return C.Done(EFI_SUCCESS);
}

EFI_STATUS EFIAPI BsCalculateCrc32(VOID *Data, UINTN DataSize, UINT32 *Crc32) {
  Call C("CalculateCrc32");
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  if (Data == nullptr || DataSize == 0 || Crc32 == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  // The standard reflected CRC-32: start with all ones, take each byte from its lowest bit, and
  // invert at the end. The ASCII digits "123456789" give 0xCBF43926.
  UINT32 Crc = 0xFFFFFFFFu;
  const UINT8 *P = static_cast<const UINT8 *>(Data);
  for (UINTN i = 0; i < DataSize; i++) {
    Crc ^= P[i];
    for (int b = 0; b < 8; b++) {
      // 0 minus the low bit is either 0 or all ones, so the polynomial is mixed in only when the
      // bit shifted out was 1.
      Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
    }
  }
  *Crc32 = ~Crc;
  return C.Done(EFI_SUCCESS);
}

// Members the driver has no business calling: each fails the test.
EFI_STATUS Unimplemented(const char *Name) {
  // The call is logged before the failure is reported, so the trace shows where it came. An
  // injected fault has no effect: the result is EFI_UNSUPPORTED either way.
  Call C(Name);
  Fail(std::string(Name) + " is not available in the simulated firmware");
  return C.Done(EFI_UNSUPPORTED);
}

EFI_STATUS EFIAPI BsAllocatePages(EFI_ALLOCATE_TYPE, EFI_MEMORY_TYPE, UINTN, EFI_PHYSICAL_ADDRESS *) {
  return Unimplemented("AllocatePages");
}
EFI_STATUS EFIAPI BsFreePages(EFI_PHYSICAL_ADDRESS, UINTN) { return Unimplemented("FreePages"); }
EFI_STATUS EFIAPI BsGetMemoryMap(UINTN *, EFI_MEMORY_DESCRIPTOR *, UINTN *, UINTN *, UINT32 *) {
  return Unimplemented("GetMemoryMap");
}
EFI_STATUS EFIAPI BsLocateDevicePath(EFI_GUID *, EFI_DEVICE_PATH_PROTOCOL **, EFI_HANDLE *) {
  return Unimplemented("LocateDevicePath");
}
EFI_STATUS EFIAPI BsInstallConfigurationTable(EFI_GUID *, VOID *) { return Unimplemented("InstallConfigurationTable"); }
EFI_STATUS EFIAPI BsLoadImage(BOOLEAN, EFI_HANDLE, EFI_DEVICE_PATH_PROTOCOL *, VOID *, UINTN, EFI_HANDLE *) {
  return Unimplemented("LoadImage");
}
EFI_STATUS EFIAPI BsStartImage(EFI_HANDLE, UINTN *, CHAR16 **) { return Unimplemented("StartImage"); }
EFI_STATUS EFIAPI BsExit(EFI_HANDLE, EFI_STATUS, UINTN, CHAR16 *) { return Unimplemented("Exit"); }
EFI_STATUS EFIAPI BsUnloadImage(EFI_HANDLE) { return Unimplemented("UnloadImage"); }
EFI_STATUS EFIAPI BsExitBootServices(EFI_HANDLE, UINTN) { return Unimplemented("ExitBootServices"); }
EFI_STATUS EFIAPI BsOpenProtocolInformation(EFI_HANDLE, EFI_GUID *, EFI_OPEN_PROTOCOL_INFORMATION_ENTRY **, UINTN *) {
  return Unimplemented("OpenProtocolInformation");
}
EFI_STATUS EFIAPI BsProtocolsPerHandle(EFI_HANDLE, EFI_GUID ***, UINTN *) {
  return Unimplemented("ProtocolsPerHandle");
}

VOID EFIAPI RtResetSystem(UINT32 ResetType, EFI_STATUS ResetStatus, UINTN, VOID *) {
  // Returns to the caller, unlike a real reset, so the code after the call still runs. It makes no
  // Call object and does not appear in the log.
  Fail("ResetSystem(" + std::to_string(ResetType) + ", " + StatusName(ResetStatus) + ") was called");
}

// Not const because the system table's FirmwareVendor is a plain CHAR16 pointer.
CHAR16 kVendor[] = u"Simulated firmware";
EFI_GUID kLoadedImageGuid = EFI_LOADED_IMAGE_PROTOCOL_GUID;

}  // namespace
}  // namespace Internal

using namespace Internal;

// ---------------------------------------------------------------------------
// Public API
// ---------------------------------------------------------------------------

void Reset() {
  // The Block records do not own their Raw memory, so it is freed by hand before the state goes.
  // Raw is NULL for blocks already released from quarantine, which free accepts.
  if (mState) {
    for (auto &B : mState->Blocks) {
      if (B->Raw != nullptr && B->Poisoned) {
        PoisonBlock(*B, false);
      }
      std::free(B->Raw);
    }
  }
  // From here on all tables, events, handles and pool blocks of the previous firmware are gone,
  // and pointers to them are dead. The failure handler, call hook, poisoning switch and
  // gFirmwareDepth live outside State and carry over.
  mState = std::make_unique<State>();
  State &St = *mState;

  // Cleared before the members are filled in, so one that is left out is NULL and not garbage.
  std::memset(&St.Bs, 0, sizeof(St.Bs));
  // The signature reads as text in little-endian memory: the lowest byte, 0x42, is the "B" at the
  // front.
  St.Bs.Hdr.Signature = 0x56524553544f4f42ull;  // "BOOTSERV"
  // The major version is in the upper 16 bits and the minor version, times ten, in the lower: 2
  // and 70 mean UEFI 2.7.
  St.Bs.Hdr.Revision = (2u << 16) | 70u;
  St.Bs.Hdr.HeaderSize = sizeof(EFI_BOOT_SERVICES);
  St.Bs.RaiseTPL = BsRaiseTPL;
  St.Bs.RestoreTPL = BsRestoreTPL;
  St.Bs.AllocatePages = BsAllocatePages;
  St.Bs.FreePages = BsFreePages;
  St.Bs.GetMemoryMap = BsGetMemoryMap;
  St.Bs.AllocatePool = BsAllocatePool;
  St.Bs.FreePool = BsFreePool;
  St.Bs.LocateDevicePath = BsLocateDevicePath;
  St.Bs.InstallConfigurationTable = BsInstallConfigurationTable;
  St.Bs.LoadImage = BsLoadImage;
  St.Bs.StartImage = BsStartImage;
  St.Bs.Exit = BsExit;
  St.Bs.UnloadImage = BsUnloadImage;
  St.Bs.ExitBootServices = BsExitBootServices;
  St.Bs.GetNextMonotonicCount = BsGetNextMonotonicCount;
  St.Bs.Stall = BsStall;
  St.Bs.SetWatchdogTimer = BsSetWatchdogTimer;
  St.Bs.OpenProtocolInformation = BsOpenProtocolInformation;
  St.Bs.ProtocolsPerHandle = BsProtocolsPerHandle;
  St.Bs.CalculateCrc32 = BsCalculateCrc32;
  St.Bs.CopyMem = BsCopyMem;
  St.Bs.SetMem = BsSetMem;
  FillEventServices(St.Bs);
  FillProtocolServices(St.Bs);

  std::memset(&St.Rt, 0, sizeof(St.Rt));
  St.Rt.Hdr.Signature = 0x56524553544e5552ull;  // "RUNTSERV"
  St.Rt.Hdr.HeaderSize = sizeof(EFI_RUNTIME_SERVICES);
  St.Rt.ResetSystem = RtResetSystem;

  std::memset(&St.St, 0, sizeof(St.St));
  St.St.Hdr.Signature = 0x5453595320494249ull;  // "IBI SYST"
  St.St.Hdr.Revision = (2u << 16) | 70u;
  St.St.Hdr.HeaderSize = sizeof(EFI_SYSTEM_TABLE);
  St.St.FirmwareVendor = kVendor;
  St.St.FirmwareRevision = 0x00010000u;
  // These pointers lead into the same State object, so the whole table set lives and dies
  // together.
  St.St.RuntimeServices = &St.Rt;
  St.St.BootServices = &St.Bs;

  std::memset(&St.LoadedImage, 0, sizeof(St.LoadedImage));
  St.LoadedImage.Revision = 0x1000;
  St.LoadedImage.SystemTable = &St.St;
  St.LoadedImage.ImageCodeType = EfiRuntimeServicesCode;
  St.LoadedImage.ImageDataType = EfiRuntimeServicesData;
  // S() already returns the new state at this point, so the protocol lands in the fresh database.
  // The handle that results becomes the image handle given to the driver.
  St.Image = InstallProtocol(nullptr, &kLoadedImageGuid, &St.LoadedImage);
}

// The first accessor called builds the firmware if there is none yet. The pointers last until the
// next Reset and have to be fetched again after it.
EFI_SYSTEM_TABLE *SystemTable() { return &S().St; }
EFI_BOOT_SERVICES *BootServices() { return &S().Bs; }
EFI_HANDLE ImageHandle() { return S().Image; }
unsigned FailureCount() { return S().Failures; }

// NULL removes the handler. It is called in addition to the GoogleTest failure, not in its place.
void SetFailureHandler(void (*Handler)(const std::string &Message)) { mFailureHandler = Handler; }

void SetCallHook(void (*Hook)(const char *Service)) { mCallHook = Hook; }

// Applies to later frees only. Without AddressSanitizer the switch is recorded on the blocks but
// marks no memory.
void SetFreedBlockPoisoning(bool On) { mPoisonFreedBlocks = On; }

// A count and not a flag, so that scopes can nest: tracking resumes when the outermost one ends.
FirmwareScope::FirmwareScope() { gFirmwareDepth++; }
FirmwareScope::~FirmwareScope() { gFirmwareDepth--; }

// Returns copies in allocation order, so the caller may allocate and free while walking the list.
std::vector<PoolBlock> LiveBlocks() {
  std::vector<PoolBlock> Out;
  for (auto &B : S().Blocks) {
    if (B->Live) {
      Out.push_back(B->Info);
    }
  }
  return Out;
}

size_t LiveBlockCount() {
  size_t N = 0;
  for (auto &B : S().Blocks) {
    N += B->Live ? 1 : 0;
  }
  return N;
}

size_t LiveBlockCount(EFI_MEMORY_TYPE Type) {
  size_t N = 0;
  for (auto &B : S().Blocks) {
    N += (B->Live && B->Info.Type == Type) ? 1 : 0;
  }
  return N;
}

bool IsLiveBlock(const VOID *Address) { return FindLiveBlock(Address) != nullptr; }

// Matches only the start address of a block; a pointer into its middle gives NULL. The record
// returned remains readable after the block is freed, until Reset.
const PoolBlock *FindLiveBlock(const VOID *Address) {
  auto It = S().BlockAt.find(Address);
  if (It == S().BlockAt.end() || !It->second->Live) {
    return nullptr;
  }
  return &It->second->Info;
}

// Goes straight to the allocator, past the call log and fault injection. The block still counts as
// live and has to be freed like any other.
VOID *AllocateBlock(UINTN Size, EFI_MEMORY_TYPE Type) {
  VOID *Buffer = nullptr;
  if (AllocateInternal(Type, Size, &Buffer) != EFI_SUCCESS) {
    Fail("firmware-side allocation of " + std::to_string(Size) + " bytes failed");
    return nullptr;
  }
  return Buffer;
}

EFI_STATUS FreeBlock(VOID *Address) { return FreeInternal(Address, "FreeBlock"); }

// Covers live blocks only, as freed ones were checked when they were freed. It goes on after the
// first damaged block, so each one is reported, and reported again on a later check.
bool CheckPoolGuards() {
  bool Intact = true;
  for (auto &B : S().Blocks) {
    if (B->Live && !GuardsIntact(*B)) {
      Fail("write outside " + BlockText(*B));
      Intact = false;
    }
  }
  return Intact;
}

// Nth counts tracked calls from now on, not from Reset. With Nth 2 and Times 3, the next call
// passes, the three after it fail with Status, and the fifth passes again.
void FailNthCall(const char *Service, unsigned Nth, EFI_STATUS Status, unsigned Times) {
  if (!IsServiceName(Service)) {
    Fail(std::string("FailNthCall: no Boot Service is named ") + Service);
    return;
  }
  if (Nth == 0 || Times == 0) {
    Fail("FailNthCall: Nth and Times count from 1");
    return;
  }
  S().Faults.push_back(Fault{Service, Nth, Status, Times});
}

void FailNthAllocation(unsigned Nth) { FailNthCall("AllocatePool", Nth, EFI_OUT_OF_RESOURCES); }

void ClearFaults() { S().Faults.clear(); }

// Counts tracked calls since Reset. ClearCalls does not lower the number.
unsigned CallCount(const char *Service) {
  if (!IsServiceName(Service)) {
    Fail(std::string("CallCount: no Boot Service is named ") + Service);
    return 0;
  }
  auto It = S().CallCounts.find(Service);
  return It == S().CallCounts.end() ? 0 : It->second;
}

// This is the live log itself: it grows with later calls and dies with Reset. CallsTo gives a copy
// that stays put.
const std::vector<CallRecord> &Calls() { return S().Log; }

// Empties the log only; call counts and waiting faults remain.
void ClearCalls() { S().Log.clear(); }

std::vector<CallRecord> CallsTo(const char *Service) {
  std::vector<CallRecord> Out;
  for (auto &R : S().Log) {
    if (R.Service == Service) {
      Out.push_back(R);
    }
  }
  return Out;
}

std::vector<std::string> CallTrace(std::initializer_list<const char *> Services) {
  std::vector<std::string> Out;
  for (auto &R : S().Log) {
    // An empty list selects every service.
    bool Wanted = Services.size() == 0;
    for (const char *N : Services) {
      Wanted = Wanted || R.Service == N;
    }
    if (Wanted) {
      // Calls made with a GUID carry its name, as in "LocateProtocol(EFI_HII_FONT_PROTOCOL)";
      // others are the bare service name, such as "FreePool".
      Out.push_back(R.Protocol.empty() ? R.Service : R.Service + "(" + R.Protocol + ")");
    }
  }
  return Out;
}

std::string GuidName(const EFI_GUID *Guid) {
  if (Guid == nullptr) {
    return "NULL";
  }
  for (const NamedGuid &N : GuidNames()) {
    if (CompareGuid(&N.Guid, Guid)) {
      return N.Name;
    }
  }
  // The text form takes 38 characters and the terminating zero, so 40 is enough.
  char Text[40];
  std::snprintf(Text, sizeof(Text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", Guid->Data1, Guid->Data2,
                Guid->Data3, Guid->Data4[0], Guid->Data4[1], Guid->Data4[2], Guid->Data4[3], Guid->Data4[4],
                Guid->Data4[5], Guid->Data4[6], Guid->Data4[7]);
  return Text;
}

std::string StatusName(EFI_STATUS Status) {
  switch (Status) {
    case EFI_SUCCESS: return "EFI_SUCCESS";
    case EFI_LOAD_ERROR: return "EFI_LOAD_ERROR";
    case EFI_INVALID_PARAMETER: return "EFI_INVALID_PARAMETER";
    case EFI_UNSUPPORTED: return "EFI_UNSUPPORTED";
    case EFI_BAD_BUFFER_SIZE: return "EFI_BAD_BUFFER_SIZE";
    case EFI_BUFFER_TOO_SMALL: return "EFI_BUFFER_TOO_SMALL";
    case EFI_NOT_READY: return "EFI_NOT_READY";
    case EFI_DEVICE_ERROR: return "EFI_DEVICE_ERROR";
    case EFI_WRITE_PROTECTED: return "EFI_WRITE_PROTECTED";
    case EFI_OUT_OF_RESOURCES: return "EFI_OUT_OF_RESOURCES";
    case EFI_NOT_FOUND: return "EFI_NOT_FOUND";
    case EFI_ACCESS_DENIED: return "EFI_ACCESS_DENIED";
    case EFI_TIMEOUT: return "EFI_TIMEOUT";
    case EFI_ALREADY_STARTED: return "EFI_ALREADY_STARTED";
    case EFI_ABORTED: return "EFI_ABORTED";
    case EFI_WARN_UNKNOWN_GLYPH: return "EFI_WARN_UNKNOWN_GLYPH";
    default: break;
  }
  char Text[24];
  // The cast keeps the low 32 bits, so on a 64-bit build the error bit at the very top is not
  // printed.
  std::snprintf(Text, sizeof(Text), "status 0x%08X", static_cast<unsigned>(Status));
  return Text;
}

EFI_TPL CurrentTpl() { return S().Tpl; }

// The firmware's own way to change the TPL, without a log entry. The direction and range checks of
// RaiseInternal still apply.
EFI_TPL RaiseTpl(EFI_TPL NewTpl) {
  EFI_TPL Old;
  RaiseInternal(NewTpl, &Old);
  return Old;
}

// Like the table's RestoreTPL, this may run pending notifications before it returns.
void RestoreTpl(EFI_TPL OldTpl) { RestoreInternal(OldTpl); }

}  // namespace Sim
