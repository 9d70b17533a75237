// Shared state of the simulated Boot Services, for the sim's own sources only.
#pragma once

#include "SimBootServices.h"

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace Sim {
namespace Internal {

struct Event {
  UINT32 Type = 0;
  EFI_TPL Tpl = 0;
  EFI_EVENT_NOTIFY Notify = nullptr;
  VOID *Context = nullptr;
  bool Open = true;
  bool Signalled = false;
  bool Pending = false;
  UINT64 QueueSerial = 0;  // order in the pending queue
  UINT64 Serial = 0;       // creation order
  unsigned NotifyCount = 0;
  unsigned SignalCount = 0;
  bool TimerArmed = false;
  bool Periodic = false;
  UINT64 Period = 0;
  UINT64 Due = 0;
};

struct ProtocolEntry {
  EFI_GUID Guid;
  VOID *Interface;
  UINT64 Serial;  // installation order, for "oldest instance first"
  std::vector<OpenRecord> Opens;
};

struct Handle {
  bool Live = true;
  UINT64 Serial = 0;
  std::vector<ProtocolEntry> Protocols;
};

struct Registration {
  EFI_GUID Guid;
  Event *Ev = nullptr;
  bool Active = true;
  std::deque<Handle *> Fresh;  // handles newly carrying Guid, not yet handed out
};

struct Block {
  PoolBlock Info;
  UINT8 *Raw = nullptr;  // guard, block, guard
  bool Live = true;
  bool Poisoned = false;  // freed while SetFreedBlockPoisoning was on
};

struct Fault {
  std::string Service;
  unsigned Countdown;  // calls until it strikes, 1 = the next
  EFI_STATUS Status;
  unsigned Times;
};

struct State {
  EFI_BOOT_SERVICES Bs;
  EFI_SYSTEM_TABLE St;
  EFI_RUNTIME_SERVICES Rt;
  EFI_LOADED_IMAGE_PROTOCOL LoadedImage;
  EFI_HANDLE Image = nullptr;
  unsigned Failures = 0;

  // Pool
  std::vector<std::unique_ptr<Block>> Blocks;
  std::unordered_map<const VOID *, Block *> BlockAt;
  UINT64 BlockSerial = 0;
  size_t QuarantineBytes = 0;

  // Faults and log
  std::vector<Fault> Faults;
  std::map<std::string, unsigned> CallCounts;
  std::vector<CallRecord> Log;

  // TPL, events, clock
  EFI_TPL Tpl = TPL_APPLICATION;
  std::vector<std::unique_ptr<Event>> Events;
  std::unordered_map<const VOID *, Event *> EventAt;
  std::vector<Event *> PendingQueue;
  UINT64 EventSerial = 0;
  UINT64 QueueSerial = 0;
  UINT64 Now = 0;
  UINT64 WaitLimit = 600ull * 10000000ull;  // the most virtual time one WaitForEvent may let pass
  UINT64 MonotonicCount = 0;

  // Protocol database
  std::vector<std::unique_ptr<Handle>> Handles;
  std::unordered_map<const VOID *, Handle *> HandleAt;
  std::vector<std::unique_ptr<Registration>> Registrations;
  std::unordered_map<const VOID *, Registration *> RegistrationAt;
  UINT64 HandleSerial = 0;
  UINT64 InterfaceSerial = 0;
};

State &S();

// Nesting of FirmwareScope; kept outside State so that Reset does not break it.
extern int gFirmwareDepth;

// Reports a fault of the code under test (or of a test) as a test failure.
void Fail(const std::string &Message);

// Runs F as code under test: calls it makes through the table are tracked
// even when the firmware (a FirmwareScope) called out to it.
template <class F>
auto CallOut(F &&Fn) -> decltype(Fn()) {
  struct Restore {
    int Saved;
    ~Restore() { gFirmwareDepth = Saved; }
  } R{gFirmwareDepth};
  gFirmwareDepth = 0;
  return Fn();
}

// One call through the table: logs it (unless firmware-internal) and
// applies fault injection.
class Call {
 public:
  explicit Call(const char *Service, const EFI_GUID *Guid = nullptr);
  CallRecord *Rec();  // NULL when untracked; re-fetch after nested calls
  bool Faulted() const { return mFaultHit; }
  EFI_STATUS FaultStatus() const { return mFaultValue; }
  EFI_STATUS Done(EFI_STATUS Status);

 private:
  bool mTracked;
  size_t mIndex = 0;
  bool mFaultHit = false;
  EFI_STATUS mFaultValue = EFI_SUCCESS;
};

std::string HandleName(EFI_HANDLE Handle);

// Pool
EFI_STATUS AllocateInternal(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer);
EFI_STATUS FreeInternal(VOID *Buffer, const char *Who);

// Events
Event *LookupEvent(EFI_EVENT Event);  // open events only
EFI_STATUS CreateEventInternal(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify, VOID *Context, EFI_EVENT *Out);
void SignalInternal(Event *Ev);
void DispatchPending(EFI_TPL Floor);
EFI_STATUS CloseEventInternal(EFI_EVENT Event, const char *Who);
EFI_STATUS CheckEventInternal(Event *Ev);
void RaiseInternal(EFI_TPL NewTpl, EFI_TPL *Old);
void RestoreInternal(EFI_TPL OldTpl);
void DropRegistrationsOf(Event *Ev);
unsigned RegistrationCountOf(const Event *Ev);

// Holds notifications back while the database changes, as the protocol
// lock at TPL_NOTIFY does in real firmware.
class DatabaseLock {
 public:
  DatabaseLock();
  ~DatabaseLock();

 private:
  EFI_TPL mSaved;
};

// Boot Services members, filled into the table at Reset.
void FillEventServices(EFI_BOOT_SERVICES &Bs);
void FillProtocolServices(EFI_BOOT_SERVICES &Bs);

}  // namespace Internal
}  // namespace Sim
