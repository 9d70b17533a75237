// The protocol database: handles, interfaces, open records, protocol-notify
// registrations, driver bindings and the lookups.
#include "SimBootInternal.h"

#include <algorithm>
#include <cstdarg>

namespace Sim {
namespace Internal {

namespace {

EFI_GUID kDriverBindingGuid = EFI_DRIVER_BINDING_PROTOCOL_GUID;

Handle *LookupHandle(EFI_HANDLE Value) {
  auto It = S().HandleAt.find(Value);
  if (It == S().HandleAt.end() || !It->second->Live) {
    return nullptr;
  }
  return It->second;
}

Handle *NewHandle() {
  State &St = S();
  auto H = std::make_unique<Handle>();
  H->Serial = ++St.HandleSerial;
  Handle *Raw = H.get();
  St.HandleAt[Raw] = Raw;
  St.Handles.push_back(std::move(H));
  return Raw;
}

ProtocolEntry *FindEntry(Handle *H, const EFI_GUID *Guid) {
  for (auto &P : H->Protocols) {
    if (CompareGuid(&P.Guid, Guid)) {
      return &P;
    }
  }
  return nullptr;
}

// Every (handle, entry) of Guid, oldest installation first.
std::vector<std::pair<Handle *, ProtocolEntry *>> Instances(const EFI_GUID *Guid) {
  std::vector<std::pair<Handle *, ProtocolEntry *>> Out;
  for (auto &H : S().Handles) {
    if (!H->Live) {
      continue;
    }
    if (ProtocolEntry *P = FindEntry(H.get(), Guid)) {
      Out.emplace_back(H.get(), P);
    }
  }
  std::sort(Out.begin(), Out.end(), [](auto &A, auto &B) { return A.second->Serial < B.second->Serial; });
  return Out;
}

Registration *LookupRegistration(const VOID *Key) {
  auto It = S().RegistrationAt.find(Key);
  return It == S().RegistrationAt.end() ? nullptr : It->second;
}

// Tells the registrations of Guid that H newly carries it.
void NotifyInstalled(Handle *H, const EFI_GUID *Guid) {
  std::vector<Registration *> Targets;
  for (auto &R : S().Registrations) {
    if (R->Active && CompareGuid(&R->Guid, Guid)) {
      Targets.push_back(R.get());
    }
  }
  for (Registration *R : Targets) {
    if (R->Active) {
      R->Fresh.push_back(H);
      SignalInternal(R->Ev);
    }
  }
}

// The next handle of R that still carries its protocol, or NULL.
Handle *NextFresh(Registration *R, bool Take) {
  while (!R->Fresh.empty()) {
    Handle *H = R->Fresh.front();
    if (H->Live && FindEntry(H, &R->Guid) != nullptr) {
      if (Take) {
        R->Fresh.pop_front();
      }
      return H;
    }
    R->Fresh.pop_front();
  }
  return nullptr;
}

EFI_STATUS InstallInternal(EFI_HANDLE *HandlePtr, const EFI_GUID *Guid, EFI_INTERFACE_TYPE Type, VOID *Interface,
                           bool Notify) {
  if (HandlePtr == nullptr || Guid == nullptr || Type != EFI_NATIVE_INTERFACE) {
    return EFI_INVALID_PARAMETER;
  }
  Handle *H;
  if (*HandlePtr == nullptr) {
    H = NewHandle();
  } else {
    H = LookupHandle(*HandlePtr);
    if (H == nullptr || FindEntry(H, Guid) != nullptr) {
      return EFI_INVALID_PARAMETER;
    }
  }
  H->Protocols.push_back(ProtocolEntry{*Guid, Interface, ++S().InterfaceSerial, {}});
  *HandlePtr = H;
  if (Notify) {
    NotifyInstalled(H, Guid);
  }
  return EFI_SUCCESS;
}

// Agents holding Entry open BY_DRIVER, in the order they opened it.
std::vector<EFI_HANDLE> DriverAgents(const ProtocolEntry &Entry) {
  std::vector<EFI_HANDLE> Agents;
  for (auto &O : Entry.Opens) {
    if ((O.Attributes & EFI_OPEN_PROTOCOL_BY_DRIVER) != 0 &&
        std::find(Agents.begin(), Agents.end(), O.Agent) == Agents.end()) {
      Agents.push_back(O.Agent);
    }
  }
  return Agents;
}

// The driver binding that an agent handle stands for, or NULL.
EFI_DRIVER_BINDING_PROTOCOL *BindingOf(EFI_HANDLE Agent) {
  for (auto &Inst : Instances(&kDriverBindingGuid)) {
    auto *B = static_cast<EFI_DRIVER_BINDING_PROTOCOL *>(Inst.second->Interface);
    if (B != nullptr && (Inst.first == Agent || B->DriverBindingHandle == Agent)) {
      return B;
    }
  }
  return nullptr;
}

EFI_STATUS StopAgent(EFI_HANDLE Controller, EFI_HANDLE Agent) {
  EFI_DRIVER_BINDING_PROTOCOL *B = BindingOf(Agent);
  if (B == nullptr || B->Stop == nullptr) {
    return EFI_UNSUPPORTED;
  }
  return CallOut([&] { return B->Stop(B, Controller, 0, nullptr); });
}

EFI_STATUS ConnectInternal(EFI_HANDLE Controller, EFI_HANDLE *DriverImages, EFI_DEVICE_PATH_PROTOCOL *Remaining) {
  if (LookupHandle(Controller) == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  std::vector<EFI_DRIVER_BINDING_PROTOCOL *> Bindings;
  for (auto &Inst : Instances(&kDriverBindingGuid)) {
    auto *B = static_cast<EFI_DRIVER_BINDING_PROTOCOL *>(Inst.second->Interface);
    if (B == nullptr) {
      continue;
    }
    if (DriverImages != nullptr) {
      bool Listed = false;
      for (EFI_HANDLE *D = DriverImages; *D != nullptr; D++) {
        Listed = Listed || *D == B->ImageHandle || *D == B->DriverBindingHandle || *D == Inst.first;
      }
      if (!Listed) {
        continue;
      }
    }
    Bindings.push_back(B);
  }
  std::stable_sort(Bindings.begin(), Bindings.end(), [](auto *A, auto *B) { return A->Version > B->Version; });
  bool Started = false;
  for (auto *B : Bindings) {
    if (LookupHandle(Controller) == nullptr) {
      break;
    }
    if (CallOut([&] { return B->Supported(B, Controller, Remaining); }) != EFI_SUCCESS) {
      continue;
    }
    if (CallOut([&] { return B->Start(B, Controller, Remaining); }) == EFI_SUCCESS) {
      Started = true;
    }
  }
  return Started ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS DisconnectInternal(EFI_HANDLE Controller, EFI_HANDLE DriverImage) {
  Handle *H = LookupHandle(Controller);
  if (H == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  std::vector<EFI_HANDLE> Agents;
  for (auto &P : H->Protocols) {
    for (EFI_HANDLE A : DriverAgents(P)) {
      if (std::find(Agents.begin(), Agents.end(), A) == Agents.end()) {
        Agents.push_back(A);
      }
    }
  }
  for (EFI_HANDLE A : Agents) {
    if (DriverImage != nullptr) {
      EFI_DRIVER_BINDING_PROTOCOL *B = BindingOf(A);
      if (A != DriverImage && (B == nullptr || B->ImageHandle != DriverImage)) {
        continue;
      }
    }
    EFI_STATUS Status = StopAgent(Controller, A);
    if (Status != EFI_SUCCESS) {
      return Status;
    }
  }
  return EFI_SUCCESS;
}

void ForgetFresh(Handle *H, const EFI_GUID *Guid) {
  for (auto &R : S().Registrations) {
    if (CompareGuid(&R->Guid, Guid)) {
      R->Fresh.erase(std::remove(R->Fresh.begin(), R->Fresh.end(), H), R->Fresh.end());
    }
  }
}

// Removes the entry (the handle goes with its last protocol).
void RemoveEntry(Handle *H, const EFI_GUID *Guid) {
  H->Protocols.erase(std::remove_if(H->Protocols.begin(), H->Protocols.end(),
                                    [&](const ProtocolEntry &P) { return CompareGuid(&P.Guid, Guid); }),
                     H->Protocols.end());
  ForgetFresh(H, Guid);
  if (H->Protocols.empty()) {
    H->Live = false;
  }
}

// Stops the drivers that hold Entry open BY_DRIVER; true when none is left.
// Restarts the stopped ones when another refuses, so that nothing changes.
bool ReleaseDrivers(Handle *H, const EFI_GUID *Guid) {
  ProtocolEntry *Entry = FindEntry(H, Guid);
  std::vector<EFI_HANDLE> Agents = DriverAgents(*Entry);
  if (Agents.empty()) {
    return true;
  }
  for (EFI_HANDLE A : Agents) {
    if (StopAgent(H, A) != EFI_SUCCESS) {
      break;
    }
  }
  Entry = FindEntry(H, Guid);
  if (Entry == nullptr || !H->Live) {
    return true;
  }
  bool StillOpen = false;
  for (auto &O : Entry->Opens) {
    StillOpen = StillOpen || (O.Attributes & (EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_EXCLUSIVE |
                                              EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER)) != 0;
  }
  if (StillOpen) {
    ConnectInternal(H, nullptr, nullptr);
    return false;
  }
  return true;
}

EFI_STATUS UninstallInternal(EFI_HANDLE Value, const EFI_GUID *Guid, VOID *Interface) {
  if (Guid == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Handle *H = LookupHandle(Value);
  if (H == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  ProtocolEntry *Entry = FindEntry(H, Guid);
  if (Entry == nullptr || Entry->Interface != Interface) {
    return EFI_NOT_FOUND;
  }
  if (!ReleaseDrivers(H, Guid)) {
    return EFI_ACCESS_DENIED;
  }
  Entry = FindEntry(H, Guid);
  if (Entry == nullptr || Entry->Interface != Interface || !H->Live) {
    return EFI_SUCCESS;  // a driver's Stop took it away itself
  }
  RemoveEntry(H, Guid);
  return EFI_SUCCESS;
}

// Puts back an entry removed by a failed multiple uninstall, in its old place.
void RestoreEntry(Handle *H, const ProtocolEntry &Entry) {
  H->Live = true;
  ProtocolEntry Copy = Entry;
  Copy.Opens.clear();
  H->Protocols.push_back(Copy);
}

std::vector<Handle *> SearchHandles(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID *Guid, VOID *Key, bool Take,
                                    EFI_STATUS *Status) {
  std::vector<Handle *> Out;
  *Status = EFI_SUCCESS;
  switch (Type) {
    case ::AllHandles:
      for (auto &H : S().Handles) {
        if (H->Live) {
          Out.push_back(H.get());
        }
      }
      break;
    case ByProtocol:
      if (Guid == nullptr) {
        *Status = EFI_INVALID_PARAMETER;
        return Out;
      }
      for (auto &Inst : Instances(Guid)) {
        Out.push_back(Inst.first);
      }
      break;
    case ByRegisterNotify: {
      Registration *R = LookupRegistration(Key);
      if (R == nullptr) {
        *Status = EFI_INVALID_PARAMETER;
        return Out;
      }
      if (Handle *H = NextFresh(R, Take)) {
        Out.push_back(H);
      }
      break;
    }
    default: *Status = EFI_INVALID_PARAMETER; return Out;
  }
  if (Out.empty()) {
    *Status = EFI_NOT_FOUND;
  }
  return Out;
}

// ---------------------------------------------------------------------------
// Table members
// ---------------------------------------------------------------------------

EFI_STATUS EFIAPI BsInstallProtocolInterface(EFI_HANDLE *Handle, EFI_GUID *Protocol, EFI_INTERFACE_TYPE InterfaceType,
                                             VOID *Interface) {
  Call C("InstallProtocolInterface", Protocol);
  if (auto *R = C.Rec()) {
    R->Pointer = Interface;
    R->Handle = Handle != nullptr ? *Handle : nullptr;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  EFI_STATUS Status;
  {
    DatabaseLock Lock;
    Status = InstallInternal(Handle, Protocol, InterfaceType, Interface, true);
    if (auto *R = C.Rec()) {
      R->Handle = Handle != nullptr ? *Handle : nullptr;
    }
    C.Done(Status);
  }
  return Status;
}

EFI_STATUS EFIAPI BsReinstallProtocolInterface(EFI_HANDLE Handle, EFI_GUID *Protocol, VOID *OldInterface,
                                               VOID *NewInterface) {
  Call C("ReinstallProtocolInterface", Protocol);
  if (auto *R = C.Rec()) {
    R->Handle = Handle;
    R->Pointer = NewInterface;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  Internal::Handle *H = LookupHandle(Handle);
  if (H == nullptr || Protocol == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  ProtocolEntry *Entry = FindEntry(H, Protocol);
  if (Entry == nullptr || Entry->Interface != OldInterface) {
    return C.Done(EFI_NOT_FOUND);
  }
  bool HadDrivers = !DriverAgents(*Entry).empty();
  if (!ReleaseDrivers(H, Protocol)) {
    return C.Done(EFI_ACCESS_DENIED);
  }
  Entry = FindEntry(H, Protocol);
  if (Entry == nullptr) {
    return C.Done(EFI_NOT_FOUND);
  }
  {
    DatabaseLock Lock;
    Entry->Interface = NewInterface;
    Entry->Serial = ++S().InterfaceSerial;
    ForgetFresh(H, Protocol);
    NotifyInstalled(H, Protocol);
    C.Done(EFI_SUCCESS);
  }
  if (HadDrivers) {
    ConnectInternal(H, nullptr, nullptr);
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI BsUninstallProtocolInterface(EFI_HANDLE Handle, EFI_GUID *Protocol, VOID *Interface) {
  Call C("UninstallProtocolInterface", Protocol);
  if (auto *R = C.Rec()) {
    R->Handle = Handle;
    R->Pointer = Interface;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  return C.Done(UninstallInternal(Handle, Protocol, Interface));
}

EFI_STATUS EFIAPI BsHandleProtocol(EFI_HANDLE Handle, EFI_GUID *Protocol, VOID **Interface) {
  Call C("HandleProtocol", Protocol);
  if (auto *R = C.Rec()) {
    R->Handle = Handle;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  if (Protocol == nullptr || Interface == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  *Interface = nullptr;
  Internal::Handle *H = LookupHandle(Handle);
  if (H == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  ProtocolEntry *Entry = FindEntry(H, Protocol);
  if (Entry == nullptr) {
    return C.Done(EFI_UNSUPPORTED);
  }
  *Interface = Entry->Interface;
  if (auto *R = C.Rec()) {
    R->Pointer = Entry->Interface;
  }
  return C.Done(EFI_SUCCESS);
}

EFI_STATUS EFIAPI BsRegisterProtocolNotify(EFI_GUID *Protocol, EFI_EVENT Event, VOID **Registration) {
  Call C("RegisterProtocolNotify", Protocol);
  if (auto *R = C.Rec()) {
    R->Event = Event;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  if (Protocol == nullptr || Registration == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  Internal::Event *Ev = LookupEvent(Event);
  if (Ev == nullptr) {
    Fail("RegisterProtocolNotify with an event that is not open");
    return C.Done(EFI_INVALID_PARAMETER);
  }
  auto Reg = std::make_unique<Internal::Registration>();
  Reg->Guid = *Protocol;
  Reg->Ev = Ev;
  *Registration = Reg.get();
  S().RegistrationAt[Reg.get()] = Reg.get();
  S().Registrations.push_back(std::move(Reg));
  if (auto *R = C.Rec()) {
    R->Pointer = *Registration;
  }
  return C.Done(EFI_SUCCESS);
}

EFI_STATUS EFIAPI BsLocateHandle(EFI_LOCATE_SEARCH_TYPE SearchType, EFI_GUID *Protocol, VOID *SearchKey,
                                 UINTN *BufferSize, EFI_HANDLE *Buffer) {
  Call C("LocateHandle", Protocol);
  if (auto *R = C.Rec()) {
    R->Type = static_cast<UINT32>(SearchType);
    R->Pointer = SearchKey;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  if (BufferSize == nullptr || (*BufferSize > 0 && Buffer == nullptr)) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  EFI_STATUS Status;
  std::vector<Internal::Handle *> Found = SearchHandles(SearchType, Protocol, SearchKey, false, &Status);
  if (Status == EFI_INVALID_PARAMETER) {
    return C.Done(Status);
  }
  UINTN Needed = Found.size() * sizeof(EFI_HANDLE);
  if (Status == EFI_NOT_FOUND) {
    *BufferSize = 0;
    return C.Done(Status);
  }
  if (*BufferSize < Needed) {
    *BufferSize = Needed;
    return C.Done(EFI_BUFFER_TOO_SMALL);
  }
  if (SearchType == ByRegisterNotify) {
    SearchHandles(SearchType, Protocol, SearchKey, true, &Status);
  }
  for (size_t i = 0; i < Found.size(); i++) {
    Buffer[i] = Found[i];
  }
  *BufferSize = Needed;
  if (auto *R = C.Rec()) {
    R->Size = Found.size();
    R->Handle = Found[0];
  }
  return C.Done(EFI_SUCCESS);
}

EFI_STATUS EFIAPI BsLocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE SearchType, EFI_GUID *Protocol, VOID *SearchKey,
                                       UINTN *NoHandles, EFI_HANDLE **Buffer) {
  Call C("LocateHandleBuffer", Protocol);
  if (auto *R = C.Rec()) {
    R->Type = static_cast<UINT32>(SearchType);
    R->Pointer = SearchKey;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  if (NoHandles == nullptr || Buffer == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  *NoHandles = 0;
  *Buffer = nullptr;
  EFI_STATUS Status;
  std::vector<Internal::Handle *> Found = SearchHandles(SearchType, Protocol, SearchKey, true, &Status);
  if (Status != EFI_SUCCESS) {
    return C.Done(Status);
  }
  VOID *Block = nullptr;
  Status = AllocateInternal(EfiBootServicesData, Found.size() * sizeof(EFI_HANDLE), &Block);
  if (Status != EFI_SUCCESS) {
    return C.Done(Status);
  }
  auto *Handles = static_cast<EFI_HANDLE *>(Block);
  for (size_t i = 0; i < Found.size(); i++) {
    Handles[i] = Found[i];
  }
  *NoHandles = Found.size();
  *Buffer = Handles;
  if (auto *R = C.Rec()) {
    R->Size = Found.size();
    R->Pointer = Handles;
  }
  return C.Done(EFI_SUCCESS);
}

EFI_STATUS EFIAPI BsLocateProtocol(EFI_GUID *Protocol, VOID *Registration, VOID **Interface) {
  Call C("LocateProtocol", Protocol);
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  if (Protocol == nullptr || Interface == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  *Interface = nullptr;
  if (Registration != nullptr) {
    Internal::Registration *Reg = LookupRegistration(Registration);
    if (Reg == nullptr) {
      Fail("LocateProtocol with a registration key that RegisterProtocolNotify never gave");
      return C.Done(EFI_INVALID_PARAMETER);
    }
    Internal::Handle *H = NextFresh(Reg, true);
    if (H == nullptr) {
      return C.Done(EFI_NOT_FOUND);
    }
    ProtocolEntry *Entry = FindEntry(H, &Reg->Guid);
    *Interface = Entry->Interface;
  } else {
    auto Found = Instances(Protocol);
    if (Found.empty()) {
      return C.Done(EFI_NOT_FOUND);
    }
    *Interface = Found.front().second->Interface;
    if (auto *R = C.Rec()) {
      R->Handle = Found.front().first;
    }
  }
  if (auto *R = C.Rec()) {
    R->Pointer = *Interface;
  }
  return C.Done(EFI_SUCCESS);
}

EFI_STATUS EFIAPI BsOpenProtocol(EFI_HANDLE Handle, EFI_GUID *Protocol, VOID **Interface, EFI_HANDLE AgentHandle,
                                 EFI_HANDLE ControllerHandle, UINT32 Attributes) {
  Call C("OpenProtocol", Protocol);
  if (auto *R = C.Rec()) {
    R->Handle = Handle;
    R->Type = Attributes;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  if (Protocol == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  if (Attributes != EFI_OPEN_PROTOCOL_TEST_PROTOCOL) {
    if (Interface == nullptr) {
      return C.Done(EFI_INVALID_PARAMETER);
    }
    *Interface = nullptr;
  }
  Internal::Handle *H = LookupHandle(Handle);
  if (H == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  const bool AgentOk = LookupHandle(AgentHandle) != nullptr;
  const bool ControllerOk = LookupHandle(ControllerHandle) != nullptr;
  switch (Attributes) {
    case EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL:
    case EFI_OPEN_PROTOCOL_GET_PROTOCOL:
    case EFI_OPEN_PROTOCOL_TEST_PROTOCOL: break;
    case EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER:
      if (!AgentOk || !ControllerOk || Handle == ControllerHandle) {
        return C.Done(EFI_INVALID_PARAMETER);
      }
      break;
    case EFI_OPEN_PROTOCOL_BY_DRIVER:
    case EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_EXCLUSIVE:
      if (!AgentOk || !ControllerOk) {
        return C.Done(EFI_INVALID_PARAMETER);
      }
      break;
    case EFI_OPEN_PROTOCOL_EXCLUSIVE:
      if (!AgentOk) {
        return C.Done(EFI_INVALID_PARAMETER);
      }
      break;
    default: return C.Done(EFI_INVALID_PARAMETER);
  }
  ProtocolEntry *Entry = FindEntry(H, Protocol);
  if (Entry == nullptr) {
    return C.Done(EFI_UNSUPPORTED);
  }
  if (Attributes == EFI_OPEN_PROTOCOL_TEST_PROTOCOL) {
    return C.Done(EFI_SUCCESS);
  }
  const UINT32 Exclusive = EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_EXCLUSIVE;
  if ((Attributes & Exclusive) != 0) {
    for (auto &O : Entry->Opens) {
      if ((O.Attributes & Exclusive) == 0) {
        continue;
      }
      if (O.Agent == AgentHandle) {
        *Interface = Entry->Interface;
        return C.Done(EFI_ALREADY_STARTED);
      }
      return C.Done(EFI_ACCESS_DENIED);
    }
  }
  bool Counted = false;
  for (auto &O : Entry->Opens) {
    if (O.Agent == AgentHandle && O.Controller == ControllerHandle && O.Attributes == Attributes) {
      O.OpenCount++;
      Counted = true;
    }
  }
  if (!Counted) {
    Entry->Opens.push_back(OpenRecord{AgentHandle, ControllerHandle, Attributes, 1});
  }
  *Interface = Entry->Interface;
  if (auto *R = C.Rec()) {
    R->Pointer = Entry->Interface;
  }
  return C.Done(EFI_SUCCESS);
}

EFI_STATUS EFIAPI BsCloseProtocol(EFI_HANDLE Handle, EFI_GUID *Protocol, EFI_HANDLE AgentHandle,
                                  EFI_HANDLE ControllerHandle) {
  Call C("CloseProtocol", Protocol);
  if (auto *R = C.Rec()) {
    R->Handle = Handle;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  Internal::Handle *H = LookupHandle(Handle);
  if (H == nullptr || Protocol == nullptr || LookupHandle(AgentHandle) == nullptr ||
      (ControllerHandle != nullptr && LookupHandle(ControllerHandle) == nullptr)) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  ProtocolEntry *Entry = FindEntry(H, Protocol);
  if (Entry == nullptr) {
    return C.Done(EFI_NOT_FOUND);
  }
  size_t Before = Entry->Opens.size();
  Entry->Opens.erase(
      std::remove_if(Entry->Opens.begin(), Entry->Opens.end(),
                     [&](const OpenRecord &O) { return O.Agent == AgentHandle && O.Controller == ControllerHandle; }),
      Entry->Opens.end());
  return C.Done(Entry->Opens.size() == Before ? EFI_NOT_FOUND : EFI_SUCCESS);
}

EFI_STATUS EFIAPI BsConnectController(EFI_HANDLE ControllerHandle, EFI_HANDLE *DriverImageHandle,
                                      EFI_DEVICE_PATH_PROTOCOL *RemainingDevicePath, BOOLEAN Recursive) {
  (void)Recursive;
  Call C("ConnectController");
  if (auto *R = C.Rec()) {
    R->Handle = ControllerHandle;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  EFI_STATUS Status = ConnectInternal(ControllerHandle, DriverImageHandle, RemainingDevicePath);
  return C.Done(Status);
}

EFI_STATUS EFIAPI BsDisconnectController(EFI_HANDLE ControllerHandle, EFI_HANDLE DriverImageHandle,
                                         EFI_HANDLE ChildHandle) {
  (void)ChildHandle;
  Call C("DisconnectController");
  if (auto *R = C.Rec()) {
    R->Handle = ControllerHandle;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  return C.Done(DisconnectInternal(ControllerHandle, DriverImageHandle));
}

struct Pair {
  EFI_GUID *Guid;
  VOID *Interface;
};

std::vector<Pair> ReadPairs(va_list Args) {
  std::vector<Pair> Pairs;
  for (;;) {
    EFI_GUID *Guid = va_arg(Args, EFI_GUID *);
    if (Guid == nullptr) {
      break;
    }
    VOID *Interface = va_arg(Args, VOID *);
    Pairs.push_back(Pair{Guid, Interface});
  }
  return Pairs;
}

std::string PairNames(const std::vector<Pair> &Pairs) {
  std::string Names;
  for (auto &P : Pairs) {
    Names += (Names.empty() ? "" : ",") + GuidName(P.Guid);
  }
  return Names;
}

EFI_STATUS EFIAPI BsInstallMultipleProtocolInterfaces(EFI_HANDLE *Handle, ...) {
  va_list Args;
  va_start(Args, Handle);
  std::vector<Pair> Pairs = ReadPairs(Args);
  va_end(Args);
  Call C("InstallMultipleProtocolInterfaces", Pairs.empty() ? nullptr : Pairs[0].Guid);
  if (auto *R = C.Rec()) {
    R->Protocol = PairNames(Pairs);
    R->Size = Pairs.size();
    R->Handle = Handle != nullptr ? *Handle : nullptr;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  if (Handle == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  // Notifications wait until every interface is in, as in real firmware.
  DatabaseLock Lock;
  EFI_HANDLE Original = *Handle;
  EFI_HANDLE Working = Original;
  EFI_STATUS Status = EFI_SUCCESS;
  size_t Done = 0;
  for (; Done < Pairs.size(); Done++) {
    Status = InstallInternal(&Working, Pairs[Done].Guid, EFI_NATIVE_INTERFACE, Pairs[Done].Interface, true);
    if (Status != EFI_SUCCESS) {
      break;
    }
  }
  if (Status != EFI_SUCCESS) {
    Internal::Handle *H = LookupHandle(Working);
    while (H != nullptr && Done-- > 0) {
      RemoveEntry(H, Pairs[Done].Guid);
    }
    return C.Done(Status);
  }
  *Handle = Working;
  if (auto *R = C.Rec()) {
    R->Handle = Working;
  }
  return C.Done(EFI_SUCCESS);
}

EFI_STATUS EFIAPI BsUninstallMultipleProtocolInterfaces(EFI_HANDLE Handle, ...) {
  va_list Args;
  va_start(Args, Handle);
  std::vector<Pair> Pairs = ReadPairs(Args);
  va_end(Args);
  Call C("UninstallMultipleProtocolInterfaces", Pairs.empty() ? nullptr : Pairs[0].Guid);
  if (auto *R = C.Rec()) {
    R->Protocol = PairNames(Pairs);
    R->Size = Pairs.size();
    R->Handle = Handle;
  }
  if (C.Faulted()) {
    return C.Done(C.FaultStatus());
  }
  Internal::Handle *H = LookupHandle(Handle);
  if (H == nullptr) {
    return C.Done(EFI_INVALID_PARAMETER);
  }
  std::vector<ProtocolEntry> Removed;
  for (auto &P : Pairs) {
    ProtocolEntry *Entry = P.Guid != nullptr ? FindEntry(H, P.Guid) : nullptr;
    ProtocolEntry Saved = Entry != nullptr ? *Entry : ProtocolEntry{};
    EFI_STATUS Status = UninstallInternal(H, P.Guid, P.Interface);
    if (Status != EFI_SUCCESS) {
      for (auto It = Removed.rbegin(); It != Removed.rend(); ++It) {
        RestoreEntry(H, *It);
      }
      // Firmware reports every failure of the multiple form, a driver that
      // will not stop included, as an invalid parameter.
      return C.Done(EFI_INVALID_PARAMETER);
    }
    Removed.push_back(Saved);
  }
  return C.Done(EFI_SUCCESS);
}

}  // namespace

void DropRegistrationsOf(Event *Ev) {
  for (auto &R : S().Registrations) {
    if (R->Ev == Ev) {
      R->Active = false;
      R->Fresh.clear();
    }
  }
}

unsigned RegistrationCountOf(const Event *Ev) {
  unsigned N = 0;
  for (auto &R : S().Registrations) {
    N += (R->Active && R->Ev == Ev) ? 1 : 0;
  }
  return N;
}

void FillProtocolServices(EFI_BOOT_SERVICES &Bs) {
  Bs.InstallProtocolInterface = BsInstallProtocolInterface;
  Bs.ReinstallProtocolInterface = BsReinstallProtocolInterface;
  Bs.UninstallProtocolInterface = BsUninstallProtocolInterface;
  Bs.HandleProtocol = BsHandleProtocol;
  Bs.RegisterProtocolNotify = BsRegisterProtocolNotify;
  Bs.LocateHandle = BsLocateHandle;
  Bs.ConnectController = BsConnectController;
  Bs.DisconnectController = BsDisconnectController;
  Bs.OpenProtocol = BsOpenProtocol;
  Bs.CloseProtocol = BsCloseProtocol;
  Bs.LocateHandleBuffer = BsLocateHandleBuffer;
  Bs.LocateProtocol = BsLocateProtocol;
  Bs.InstallMultipleProtocolInterfaces = BsInstallMultipleProtocolInterfaces;
  Bs.UninstallMultipleProtocolInterfaces = BsUninstallMultipleProtocolInterfaces;
}

}  // namespace Internal

using namespace Internal;

EFI_HANDLE InstallProtocol(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID *Interface) {
  EFI_HANDLE Result = Handle;
  EFI_STATUS Status;
  {
    DatabaseLock Lock;
    Status = InstallInternal(&Result, Guid, EFI_NATIVE_INTERFACE, Interface, true);
  }
  if (Status != EFI_SUCCESS) {
    Fail("firmware-side install of " + GuidName(Guid) + " failed: " + StatusName(Status));
    return nullptr;
  }
  return Result;
}

EFI_STATUS UninstallProtocol(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID *Interface) {
  return UninstallInternal(Handle, Guid, Interface);
}

bool IsHandle(EFI_HANDLE Handle) { return LookupHandle(Handle) != nullptr; }

bool HasProtocol(EFI_HANDLE Handle, const EFI_GUID *Guid) {
  Internal::Handle *H = LookupHandle(Handle);
  return H != nullptr && FindEntry(H, Guid) != nullptr;
}

VOID *InterfaceOn(EFI_HANDLE Handle, const EFI_GUID *Guid) {
  Internal::Handle *H = LookupHandle(Handle);
  ProtocolEntry *Entry = H != nullptr ? FindEntry(H, Guid) : nullptr;
  return Entry != nullptr ? Entry->Interface : nullptr;
}

std::vector<EFI_HANDLE> HandlesWith(const EFI_GUID *Guid) {
  std::vector<EFI_HANDLE> Out;
  for (auto &Inst : Instances(Guid)) {
    Out.push_back(Inst.first);
  }
  return Out;
}

std::vector<EFI_HANDLE> AllHandles() {
  std::vector<EFI_HANDLE> Out;
  for (auto &H : S().Handles) {
    if (H->Live) {
      Out.push_back(H.get());
    }
  }
  return Out;
}

size_t HandleCount() { return AllHandles().size(); }

std::vector<OpenRecord> OpenRecords(EFI_HANDLE Handle, const EFI_GUID *Guid) {
  Internal::Handle *H = LookupHandle(Handle);
  ProtocolEntry *Entry = H != nullptr ? FindEntry(H, Guid) : nullptr;
  return Entry != nullptr ? Entry->Opens : std::vector<OpenRecord>{};
}

std::vector<EFI_EVENT> NotifyEventsFor(const EFI_GUID *Guid) {
  std::vector<EFI_EVENT> Out;
  for (auto &R : S().Registrations) {
    if (R->Active && CompareGuid(&R->Guid, Guid)) {
      Out.push_back(R->Ev);
    }
  }
  return Out;
}

}  // namespace Sim
