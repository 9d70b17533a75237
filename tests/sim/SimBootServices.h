// The simulated firmware's Boot Services core for host tests: a real
// EFI_BOOT_SERVICES table (UEFI member order) and EFI_SYSTEM_TABLE backed by
// a pool registry, TPL and event dispatch, a virtual clock and a protocol
// database, plus the controls and queries that tests use.
//
// Calls that the code under test makes through the table are logged and are
// subject to fault injection. The Sim:: helpers below act as the firmware
// itself: they are neither logged nor counted for faults (FirmwareScope does
// the same for direct table calls made by simulated devices).
//
// Misuse that real firmware would punish (double free, closing an unknown
// event, lowering the TPL with RaiseTPL, calling an unimplemented member, a
// WaitForEvent that could never return) fails the running test with
// ADD_FAILURE() and a message starting with "sim:".
#pragma once

#include "Uefi.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace Sim {

// ---------------------------------------------------------------------------
// Whole firmware
// ---------------------------------------------------------------------------

// Drops every handle, event, pool block, registration, fault setting and log
// entry; clock 0, TPL_APPLICATION; creates a fresh image handle.
void Reset();

EFI_SYSTEM_TABLE *SystemTable();
EFI_BOOT_SERVICES *BootServices();
// A handle carrying EFI_LOADED_IMAGE_PROTOCOL, made at Reset for the driver.
EFI_HANDLE ImageHandle();

// Number of test failures the simulated firmware has reported since Reset.
unsigned FailureCount();

// Called with the message of every failure the simulated firmware reports,
// before the running test is failed; NULL: none. A program that runs no
// test (the fuzzer) turns the report into a crash here. Kept across Reset.
void SetFailureHandler(void (*Handler)(const std::string &Message));

// Called at the start of every Boot Services call that the code under test
// makes through the table (Service is the member name), before the call has
// any effect: where a test lets time pass in the middle of the driver's
// work, as a timer interrupt would. Calls made while the hook runs do not
// call it again. NULL: none. Kept across Reset.
void SetCallHook(void (*Hook)(const char *Service));

// While an instance lives, calls through the table count as firmware-internal:
// not logged, no fault injection. For simulated devices and test set-up code.
class FirmwareScope {
 public:
  FirmwareScope();
  ~FirmwareScope();
  FirmwareScope(const FirmwareScope &) = delete;
  FirmwareScope &operator=(const FirmwareScope &) = delete;
};

// ---------------------------------------------------------------------------
// Pool memory
// ---------------------------------------------------------------------------

constexpr UINT8 kPoolFillByte = 0xA5;   // every new block starts filled with this
constexpr UINT8 kFreedFillByte = 0xDD;  // a freed block is overwritten with this

struct PoolBlock {
  VOID *Address;
  UINTN Size;
  EFI_MEMORY_TYPE Type;
  UINT64 Serial;  // allocation number since Reset, from 1
};

std::vector<PoolBlock> LiveBlocks();  // in allocation order
size_t LiveBlockCount();
size_t LiveBlockCount(EFI_MEMORY_TYPE Type);
bool IsLiveBlock(const VOID *Address);
// The live block that starts at Address, or NULL.
const PoolBlock *FindLiveBlock(const VOID *Address);
// Firmware-side allocation from the same registry (e.g. a device's buffer that
// the driver later frees with FreePool). Fails the test when out of memory.
VOID *AllocateBlock(UINTN Size, EFI_MEMORY_TYPE Type = EfiBootServicesData);
// Firmware-side free; the same checks as FreePool.
EFI_STATUS FreeBlock(VOID *Address);
// Checks the guard bytes around every live block; reports each overrun as a
// test failure and returns false if there was one.
bool CheckPoolGuards();
// While on, every block freed from then on is also poisoned for
// AddressSanitizer (in a build that has it), so that any later read or write
// of it is reported at once. Off by default, because some tests look at what
// a freed block holds. Kept across Reset.
void SetFreedBlockPoisoning(bool On);

// ---------------------------------------------------------------------------
// Fault injection and call counting (calls through the table only)
// ---------------------------------------------------------------------------

constexpr unsigned kAlways = ~0u;

// Makes the Nth call of Service from now (1 = the next) fail with Status
// without doing anything; Times consecutive calls from there (kAlways: every
// later call). Service is the Boot Services member name, e.g. "AllocatePool".
void FailNthCall(const char *Service, unsigned Nth, EFI_STATUS Status, unsigned Times = 1);
// FailNthCall("AllocatePool", Nth, EFI_OUT_OF_RESOURCES).
void FailNthAllocation(unsigned Nth);
void ClearFaults();
// Calls of Service through the table since Reset (faulted ones included).
unsigned CallCount(const char *Service);

// ---------------------------------------------------------------------------
// Call log
// ---------------------------------------------------------------------------

struct CallRecord {
  std::string Service;   // Boot Services member name
  std::string Protocol;  // readable GUID name, "" when the call has no GUID
  EFI_GUID Guid;         // zero when the call has no GUID
  EFI_STATUS Status;     // what the call returned (EFI_SUCCESS for VOID members)
  bool Faulted;          // failed by fault injection
  EFI_HANDLE Handle;     // handle argument or, for installs, the resulting handle
  EFI_EVENT Event;       // event argument or the created event
  VOID *Pointer;         // buffer / interface / notify context
  UINTN Size;            // pool or copy size, handle count
  UINT32 Type;           // event type, memory type, timer type, search type, open attributes
  EFI_TPL Tpl;           // TPL argument (RaiseTPL, RestoreTPL, CreateEvent)
  UINT64 Value;          // TriggerTime, byte value of SetMem
  UINT64 Time;           // virtual clock at the call
};

const std::vector<CallRecord> &Calls();
void ClearCalls();
std::vector<CallRecord> CallsTo(const char *Service);
// "Service" or "Service(PROTOCOL_NAME)" per call, in order; only the listed
// services when the list is not empty.
std::vector<std::string> CallTrace(std::initializer_list<const char *> Services = {});

// Readable name of a GUID: the names in include/ and Uefi.h (e.g.
// "EFI_GRAPHICS_OUTPUT_PROTOCOL", "ON_SCREEN_KEYBOARD_PROTOCOL"), else the
// GUID in registry format.
std::string GuidName(const EFI_GUID *Guid);
std::string StatusName(EFI_STATUS Status);

// ---------------------------------------------------------------------------
// TPL
// ---------------------------------------------------------------------------

EFI_TPL CurrentTpl();
// Firmware-side RaiseTPL / RestoreTPL (same checks and dispatch).
EFI_TPL RaiseTpl(EFI_TPL NewTpl);
void RestoreTpl(EFI_TPL OldTpl);

// ---------------------------------------------------------------------------
// Events and the virtual clock (100 ns units)
// ---------------------------------------------------------------------------

struct TimerInfo {
  bool Armed;
  bool Periodic;
  UINT64 Period;   // periodic timers
  UINT64 DueTime;  // absolute virtual time of the next trigger
};

struct EventInfo {
  bool Open;  // created and not closed (false for unknown values)
  UINT32 Type;
  EFI_TPL NotifyTpl;
  EFI_EVENT_NOTIFY NotifyFunction;
  VOID *NotifyContext;
  bool Signalled;
  bool Pending;                // notify queued, waiting for the TPL to drop
  unsigned NotifyCount;        // runs of the notify function
  unsigned SignalCount;        // times signalled (by SignalEvent, timers, protocol installs)
  unsigned RegistrationCount;  // live RegisterProtocolNotify registrations
  TimerInfo Timer;
};

bool IsOpenEvent(EFI_EVENT Event);
EventInfo GetEvent(EFI_EVENT Event);
TimerInfo GetTimer(EFI_EVENT Event);
std::vector<EFI_EVENT> OpenEvents();  // in creation order
size_t OpenEventCount();

// Firmware-side event helpers; CreateEvent fails the test on a bad request.
EFI_EVENT CreateEvent(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction, VOID *NotifyContext);
EFI_STATUS SignalEvent(EFI_EVENT Event);
EFI_STATUS CloseEvent(EFI_EVENT Event);

UINT64 Now();
// Moves the clock forward; due timers fire in time order (ties: creation
// order), each at its due time, notify functions running at their TPL.
void AdvanceTime(UINT64 Units);
// Jumps to the next due timer and fires it; false when no timer is armed.
bool AdvanceToNextTimer();

// ---------------------------------------------------------------------------
// Protocol database (firmware side: not logged, no faults, notifications run)
// ---------------------------------------------------------------------------

// Installs Interface on Handle (NULL: a new handle); returns the handle, or
// NULL after failing the test.
EFI_HANDLE InstallProtocol(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID *Interface);
EFI_STATUS UninstallProtocol(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID *Interface);

bool IsHandle(EFI_HANDLE Handle);
bool HasProtocol(EFI_HANDLE Handle, const EFI_GUID *Guid);
VOID *InterfaceOn(EFI_HANDLE Handle, const EFI_GUID *Guid);  // NULL when absent
std::vector<EFI_HANDLE> HandlesWith(const EFI_GUID *Guid);   // installation order
std::vector<EFI_HANDLE> AllHandles();                        // creation order
size_t HandleCount();

struct OpenRecord {
  EFI_HANDLE Agent;
  EFI_HANDLE Controller;
  UINT32 Attributes;
  UINT32 OpenCount;
};
std::vector<OpenRecord> OpenRecords(EFI_HANDLE Handle, const EFI_GUID *Guid);

// Live RegisterProtocolNotify registrations of Guid, as their events.
std::vector<EFI_EVENT> NotifyEventsFor(const EFI_GUID *Guid);

}  // namespace Sim
