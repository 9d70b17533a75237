// Events, notify dispatch by TPL, timers on the virtual clock, WaitForEvent.
#include "SimBootInternal.h"

#include <algorithm>

namespace Sim {
namespace Internal {

namespace {

std::string EventText(const VOID *Event) {
  std::ostringstream O;
  O << "event " << Event;
  return O.str();
}

// The event behind Event, open or closed; reports unknown and closed ones.
Event *CheckedEvent(EFI_EVENT Value, const char *Who) {
  State &St = S();
  auto It = St.EventAt.find(Value);
  if (It == St.EventAt.end()) {
    Fail(std::string(Who) + " on " + EventText(Value) + ", which was never created");
    return nullptr;
  }
  if (!It->second->Open) {
    Fail(std::string(Who) + " on " + EventText(Value) + ", which is already closed");
    return nullptr;
  }
  return It->second;
}

void Enqueue(Event *Ev) {
  if (Ev->Pending) {
    return;
  }
  Ev->Pending = true;
  Ev->QueueSerial = ++S().QueueSerial;
  S().PendingQueue.push_back(Ev);
}

// The armed timer due first (ties: the event created first), or NULL.
Event *NextTimer() {
  Event *Best = nullptr;
  for (auto &E : S().Events) {
    Event *Ev = E.get();
    if (!Ev->Open || !Ev->TimerArmed) {
      continue;
    }
    if (Best == nullptr || Ev->Due < Best->Due) {
      Best = Ev;
    }
  }
  return Best;
}

// Fires one timer at its due time.
void FireTimer(Event *Ev) {
  State &St = S();
  if (Ev->Due > St.Now) {
    St.Now = Ev->Due;
  }
  if (Ev->Periodic) {
    Ev->Due += Ev->Period;
  } else {
    Ev->TimerArmed = false;
  }
  SignalInternal(Ev);
}

bool ValidEventType(UINT32 Type) {
  switch (Type) {
    case 0:
    case EVT_TIMER:
    case EVT_NOTIFY_WAIT:
    case EVT_NOTIFY_SIGNAL:
    case EVT_TIMER | EVT_NOTIFY_WAIT:
    case EVT_TIMER | EVT_NOTIFY_SIGNAL:
    case EVT_SIGNAL_EXIT_BOOT_SERVICES:
    case EVT_SIGNAL_VIRTUAL_ADDRESS_CHANGE: return true;
    default: return false;
  }
}

}  // namespace

Event *LookupEvent(EFI_EVENT Value) {
  auto It = S().EventAt.find(Value);
  if (It == S().EventAt.end() || !It->second->Open) {
    return nullptr;
  }
  return It->second;
}

EFI_STATUS CreateEventInternal(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify, VOID *Context, EFI_EVENT *Out) {
  if (Out == nullptr || !ValidEventType(Type)) {
    return EFI_INVALID_PARAMETER;
  }
  if ((Type & (EVT_NOTIFY_WAIT | EVT_NOTIFY_SIGNAL)) != 0) {
    if (Notify == nullptr || Tpl <= TPL_APPLICATION || Tpl >= TPL_HIGH_LEVEL) {
      return EFI_INVALID_PARAMETER;
    }
  }
  State &St = S();
  auto Ev = std::make_unique<Event>();
  Ev->Type = Type;
  Ev->Tpl = Tpl;
  Ev->Notify = Notify;
  Ev->Context = Context;
  Ev->Serial = ++St.EventSerial;
  St.EventAt[Ev.get()] = Ev.get();
  *Out = Ev.get();
  St.Events.push_back(std::move(Ev));
  return EFI_SUCCESS;
}

void SignalInternal(Event *Ev) {
  if (!Ev->Open) {
    return;
  }
  Ev->SignalCount++;
  if (!Ev->Signalled) {
    Ev->Signalled = true;
    if ((Ev->Type & EVT_NOTIFY_SIGNAL) != 0) {
      Enqueue(Ev);
    }
  }
  DispatchPending(S().Tpl);
}

void DispatchPending(EFI_TPL Floor) {
  State &St = S();
  for (;;) {
    // Only events above both the floor and the current TPL may run now.
    EFI_TPL Level = std::max(Floor, St.Tpl);
    auto Best = St.PendingQueue.end();
    for (auto It = St.PendingQueue.begin(); It != St.PendingQueue.end(); ++It) {
      Event *Ev = *It;
      if (Ev->Tpl <= Level) {
        continue;
      }
      if (Best == St.PendingQueue.end() || Ev->Tpl > (*Best)->Tpl ||
          (Ev->Tpl == (*Best)->Tpl && Ev->QueueSerial < (*Best)->QueueSerial)) {
        Best = It;
      }
    }
    if (Best == St.PendingQueue.end()) {
      return;
    }
    Event *Ev = *Best;
    St.PendingQueue.erase(Best);
    Ev->Pending = false;
    if ((Ev->Type & EVT_NOTIFY_SIGNAL) != 0) {
      Ev->Signalled = false;
    }
    EFI_TPL Saved = St.Tpl;
    St.Tpl = Ev->Tpl;
    Ev->NotifyCount++;
    EFI_EVENT_NOTIFY Fn = Ev->Notify;
    VOID *Ctx = Ev->Context;
    CallOut([&] { Fn(Ev, Ctx); });
    if (St.Tpl != Ev->Tpl) {
      Fail("the notify function of " + EventText(Ev) + " returned at TPL " + std::to_string(St.Tpl) +
           " instead of its own TPL " + std::to_string(Ev->Tpl));
    }
    St.Tpl = Saved;
  }
}

EFI_STATUS CloseEventInternal(EFI_EVENT Value, const char *Who) {
  Event *Ev = CheckedEvent(Value, Who);
  if (Ev == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  State &St = S();
  // The object itself stays until Reset: a notify function that closes its
  // own event returns into a dispatcher that still holds it.
  Ev->Open = false;
  Ev->TimerArmed = false;
  if (Ev->Pending) {
    Ev->Pending = false;
    St.PendingQueue.erase(std::remove(St.PendingQueue.begin(), St.PendingQueue.end(), Ev), St.PendingQueue.end());
  }
  DropRegistrationsOf(Ev);
  return EFI_SUCCESS;
}

EFI_STATUS CheckEventInternal(Event *Ev) {
  if ((Ev->Type & EVT_NOTIFY_SIGNAL) != 0) {
    return EFI_INVALID_PARAMETER;
  }
  if (!Ev->Signalled && (Ev->Type & EVT_NOTIFY_WAIT) != 0) {
    Enqueue(Ev);
    DispatchPending(S().Tpl);
  }
  if (Ev->Open && Ev->Signalled) {
    Ev->Signalled = false;
    return EFI_SUCCESS;
  }
  return EFI_NOT_READY;
}

namespace {

// ---------------------------------------------------------------------------
// Table members
// ---------------------------------------------------------------------------

EFI_STATUS EFIAPI BsCreateEvent(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction, VOID *NotifyContext,
                                EFI_EVENT *Event) {
  Call C("CreateEvent");
  if (auto *R = C.Rec()) {
    R->Type = Type;
    R->Tpl = NotifyTpl;
    R->Pointer = NotifyContext;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  EFI_STATUS Status = CreateEventInternal(Type, NotifyTpl, NotifyFunction, NotifyContext, Event);
  if (auto *R = C.Rec()) {
    R->Event = Status == EFI_SUCCESS ? *Event : nullptr;
  }
  return C.Done(Status);
}

EFI_STATUS EFIAPI BsCreateEventEx(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction,
                                  const VOID *NotifyContext, const EFI_GUID *EventGroup, EFI_EVENT *Event) {
  Call C("CreateEventEx", EventGroup);
  if (auto *R = C.Rec()) {
    R->Type = Type;
    R->Tpl = NotifyTpl;
    R->Pointer = const_cast<VOID *>(NotifyContext);
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  if (EventGroup != nullptr) {
    Fail("CreateEventEx with an event group is not available in the simulated firmware");
    return C.Done(EFI_UNSUPPORTED);
  }
  EFI_STATUS Status = CreateEventInternal(Type, NotifyTpl, NotifyFunction, const_cast<VOID *>(NotifyContext), Event);
  if (auto *R = C.Rec()) {
    R->Event = Status == EFI_SUCCESS ? *Event : nullptr;
  }
  return C.Done(Status);
}

EFI_STATUS EFIAPI BsSetTimer(EFI_EVENT Event, EFI_TIMER_DELAY Type, UINT64 TriggerTime) {
  Call C("SetTimer");
  if (auto *R = C.Rec()) {
    R->Event = Event;
    R->Type = static_cast<UINT32>(Type);
    R->Value = TriggerTime;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  Internal::Event *Ev = CheckedEvent(Event, "SetTimer");
  if (Ev == nullptr || (Ev->Type & EVT_TIMER) == 0 || static_cast<UINT32>(Type) > TimerRelative) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  if (Type == TimerPeriodic && TriggerTime == 0) {
    Fail("SetTimer(TimerPeriodic, 0) (a timer on every tick) is not modelled by the simulated firmware");
    return C.Done(EFI_INVALID_PARAMETER);
  }
  Ev->TimerArmed = Type != TimerCancel;
  Ev->Periodic = Type == TimerPeriodic;
  Ev->Period = Type == TimerPeriodic ? TriggerTime : 0;
  Ev->Due = Type == TimerCancel ? 0 : S().Now + TriggerTime;
  return C.Done(EFI_SUCCESS);
}

EFI_STATUS EFIAPI BsSignalEvent(EFI_EVENT Event) {
  Call C("SignalEvent");
  if (auto *R = C.Rec()) {
    R->Event = Event;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  Internal::Event *Ev = CheckedEvent(Event, "SignalEvent");
  if (Ev == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  C.Done(EFI_SUCCESS);
  SignalInternal(Ev);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI BsCloseEvent(EFI_EVENT Event) {
  Call C("CloseEvent");
  if (auto *R = C.Rec()) {
    R->Event = Event;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  return C.Done(CloseEventInternal(Event, "CloseEvent"));
}

EFI_STATUS EFIAPI BsCheckEvent(EFI_EVENT Event) {
  Call C("CheckEvent");
  if (auto *R = C.Rec()) {
    R->Event = Event;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  Internal::Event *Ev = CheckedEvent(Event, "CheckEvent");
  if (Ev == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  return C.Done(CheckEventInternal(Ev));
}

EFI_STATUS EFIAPI BsWaitForEvent(UINTN NumberOfEvents, EFI_EVENT *Event, UINTN *Index) {
  Call C("WaitForEvent");
  if (auto *R = C.Rec()) {
    R->Size = NumberOfEvents;
    R->Event = (Event != nullptr && NumberOfEvents > 0) ? Event[0] : nullptr;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  State &St = S();
  if (St.Tpl != TPL_APPLICATION) {
    Fail("WaitForEvent at TPL " + std::to_string(St.Tpl) + "; it may only be called at TPL_APPLICATION");
    return C.Done(EFI_UNSUPPORTED);
  }
  if (NumberOfEvents == 0 || Event == nullptr || Index == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  UINT64 Start = St.Now;
  for (;;) {
    for (UINTN i = 0; i < NumberOfEvents; i++) {
      Internal::Event *Ev = CheckedEvent(Event[i], "WaitForEvent");
      EFI_STATUS Status = Ev == nullptr ? EFI_INVALID_PARAMETER : CheckEventInternal(Ev);
      if (Status != EFI_NOT_READY) {
        *Index = i;
        return C.Done(Status);
      }
    }
    Internal::Event *Next = NextTimer();
    if (Next == nullptr) {
      Fail("WaitForEvent would wait forever: no event is ready and no timer is armed");
      return C.Done(EFI_NOT_READY);
    }
    if (Next->Due > Start + St.WaitLimit) {
      Fail("WaitForEvent: nothing became ready within the wait limit of virtual time");
      return C.Done(EFI_NOT_READY);
    }
    FireTimer(Next);
  }
}

}  // namespace

void FillEventServices(EFI_BOOT_SERVICES &Bs) {
  Bs.CreateEvent = BsCreateEvent;
  Bs.CreateEventEx = BsCreateEventEx;
  Bs.SetTimer = BsSetTimer;
  Bs.SignalEvent = BsSignalEvent;
  Bs.CloseEvent = BsCloseEvent;
  Bs.CheckEvent = BsCheckEvent;
  Bs.WaitForEvent = BsWaitForEvent;
}

}  // namespace Internal

using namespace Internal;

bool IsOpenEvent(EFI_EVENT Event) { return LookupEvent(Event) != nullptr; }

TimerInfo GetTimer(EFI_EVENT Value) {
  TimerInfo T{};
  auto It = S().EventAt.find(Value);
  if (It != S().EventAt.end()) {
    const Event *Ev = It->second;
    T.Armed = Ev->Open && Ev->TimerArmed;
    T.Periodic = T.Armed && Ev->Periodic;
    T.Period = T.Periodic ? Ev->Period : 0;
    T.DueTime = T.Armed ? Ev->Due : 0;
  }
  return T;
}

EventInfo GetEvent(EFI_EVENT Value) {
  EventInfo I{};
  auto It = S().EventAt.find(Value);
  if (It == S().EventAt.end()) {
    return I;
  }
  const Event *Ev = It->second;
  I.Open = Ev->Open;
  I.Type = Ev->Type;
  I.NotifyTpl = Ev->Tpl;
  I.NotifyFunction = Ev->Notify;
  I.NotifyContext = Ev->Context;
  I.Signalled = Ev->Signalled;
  I.Pending = Ev->Pending;
  I.NotifyCount = Ev->NotifyCount;
  I.SignalCount = Ev->SignalCount;
  I.RegistrationCount = RegistrationCountOf(Ev);
  I.Timer = GetTimer(Value);
  return I;
}

std::vector<EFI_EVENT> OpenEvents() {
  std::vector<EFI_EVENT> Out;
  for (auto &E : S().Events) {
    if (E->Open) {
      Out.push_back(E.get());
    }
  }
  return Out;
}

size_t OpenEventCount() { return OpenEvents().size(); }

EFI_EVENT CreateEvent(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction, VOID *NotifyContext) {
  EFI_EVENT Event = nullptr;
  if (CreateEventInternal(Type, NotifyTpl, NotifyFunction, NotifyContext, &Event) != EFI_SUCCESS) {
    Fail("firmware-side CreateEvent with an invalid type or TPL");
    return nullptr;
  }
  return Event;
}

EFI_STATUS SignalEvent(EFI_EVENT Value) {
  Event *Ev = CheckedEvent(Value, "Sim::SignalEvent");
  if (Ev == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  SignalInternal(Ev);
  return EFI_SUCCESS;
}

EFI_STATUS CloseEvent(EFI_EVENT Event) { return CloseEventInternal(Event, "Sim::CloseEvent"); }

UINT64 Now() { return S().Now; }

void AdvanceTime(UINT64 Units) {
  State &St = S();
  UINT64 Target = St.Now + Units;
  for (;;) {
    Event *Next = NextTimer();
    if (Next == nullptr || Next->Due > Target) {
      break;
    }
    FireTimer(Next);
  }
  if (St.Now < Target) {
    St.Now = Target;
  }
}

bool AdvanceToNextTimer() {
  Event *Next = NextTimer();
  if (Next == nullptr) {
    return false;
  }
  FireTimer(Next);
  return true;
}

}  // namespace Sim
