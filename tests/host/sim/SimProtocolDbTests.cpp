// The simulated protocol database where the driver leans on it: arrival
// registrations handing out new handles, the first instance that
// LocateProtocol yields, all-or-nothing multiple installs and uninstalls,
// and ConnectController running driver bindings before it returns.
#include "SimBootServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two protocols of the test's own; interfaces are just distinct addresses.
EFI_GUID kAlpha = {0x0a1a0001, 0x1111, 0x4111, {0x81, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}};
EFI_GUID kBeta = {0x0b2b0002, 0x2222, 0x4222, {0x82, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22}};
int gInterfaceA, gInterfaceB, gInterfaceC;

unsigned gArrivals;
VOID EFIAPI CountArrival(EFI_EVENT, VOID *) { gArrivals++; }

class SimProtocolDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sim::Reset();
    Bs = Sim::BootServices();
    gArrivals = 0;
  }
  void TearDown() override { EXPECT_EQ(Sim::FailureCount(), 0u); }

  // An arrival registration for Guid, made the way the driver makes its own.
  VOID *Register(EFI_GUID *Guid, EFI_EVENT_NOTIFY Notify = CountArrival, VOID *Context = nullptr) {
    EFI_EVENT Event = nullptr;
    EXPECT_EQ(Bs->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Notify, Context, &Event), EFI_SUCCESS);
    VOID *Registration = nullptr;
    EXPECT_EQ(Bs->RegisterProtocolNotify(Guid, Event, &Registration), EFI_SUCCESS);
    return Registration;
  }
  // The next handle of a registration, with room for exactly one handle.
  EFI_HANDLE Next(VOID *Registration, EFI_STATUS Expected = EFI_SUCCESS) {
    EFI_HANDLE Handle = nullptr;
    UINTN Size = sizeof(Handle);
    EXPECT_EQ(Bs->LocateHandle(ByRegisterNotify, nullptr, Registration, &Size, &Handle), Expected);
    return Handle;
  }
  VOID *Locate(EFI_GUID *Guid) {
    VOID *Interface = nullptr;
    Bs->LocateProtocol(Guid, nullptr, &Interface);
    return Interface;
  }

  EFI_BOOT_SERVICES *Bs = nullptr;
};

TEST_F(SimProtocolDbTest, RegistrationHandsEachNewHandleOnce) {
  EFI_HANDLE Before = Sim::InstallProtocol(nullptr, &kAlpha, &gInterfaceA);  // before: never handed out
  VOID *Reg = Register(&kAlpha);
  VOID *Other = Register(&kAlpha);  // a second registration keeps its own place

  EFI_HANDLE H1 = Sim::InstallProtocol(nullptr, &kAlpha, &gInterfaceB);
  Sim::InstallProtocol(nullptr, &kBeta, &gInterfaceC);  // another protocol: not handed out
  EFI_HANDLE H2 = Sim::InstallProtocol(Sim::InstallProtocol(nullptr, &kBeta, &gInterfaceA), &kAlpha, &gInterfaceC);
  EXPECT_EQ(gArrivals, 4u);  // two registrations, two arrivals each

  // A buffer too small takes nothing.
  UINTN Size = 0;
  EXPECT_EQ(Bs->LocateHandle(ByRegisterNotify, nullptr, Reg, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Size, sizeof(EFI_HANDLE));

  EXPECT_EQ(Next(Reg), H1);
  EXPECT_EQ(Next(Reg), H2);
  Next(Reg, EFI_NOT_FOUND);
  Next(Reg, EFI_NOT_FOUND);
  EXPECT_EQ(Next(Other), H1);
  EXPECT_EQ(Next(Other), H2);
  (void)Before;

  // A handle that lost the protocol before it was taken is skipped, and
  // LocateProtocol with the registration takes from the same list.
  EFI_HANDLE H3 = Sim::InstallProtocol(nullptr, &kAlpha, &gInterfaceA);
  EFI_HANDLE H4 = Sim::InstallProtocol(nullptr, &kAlpha, &gInterfaceB);
  EFI_HANDLE H5 = Sim::InstallProtocol(nullptr, &kAlpha, &gInterfaceC);
  ASSERT_EQ(Sim::UninstallProtocol(H3, &kAlpha, &gInterfaceA), EFI_SUCCESS);
  VOID *Interface = nullptr;
  EXPECT_EQ(Bs->LocateProtocol(&kAlpha, Reg, &Interface), EFI_SUCCESS);
  EXPECT_EQ(Interface, &gInterfaceB);
  EXPECT_EQ(Next(Reg), H5);
  Next(Reg, EFI_NOT_FOUND);
  (void)H4;
}

TEST_F(SimProtocolDbTest, LocateProtocolYieldsTheOldestInstance) {
  EFI_HANDLE H1 = Sim::InstallProtocol(nullptr, &kAlpha, &gInterfaceA);
  Sim::InstallProtocol(nullptr, &kAlpha, &gInterfaceB);
  EXPECT_EQ(Locate(&kAlpha), &gInterfaceA);
  ASSERT_EQ(Sim::UninstallProtocol(H1, &kAlpha, &gInterfaceA), EFI_SUCCESS);
  EXPECT_EQ(Locate(&kAlpha), &gInterfaceB);
  // A new instance on an older handle is still the newest instance.
  EFI_HANDLE Old = Sim::InstallProtocol(nullptr, &kBeta, &gInterfaceA);
  Sim::InstallProtocol(Old, &kAlpha, &gInterfaceC);
  EXPECT_EQ(Locate(&kAlpha), &gInterfaceB);

  VOID *Interface = &gInterfaceA;
  EFI_GUID Missing = {0xdead, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  EXPECT_EQ(Bs->LocateProtocol(&Missing, nullptr, &Interface), EFI_NOT_FOUND);
  EXPECT_EQ(Interface, nullptr);
}

// Records whether Beta was already on the new handle when Alpha's arrival ran.
bool gBetaSeenWithAlpha;
VOID *gAlphaRegistration;
VOID EFIAPI CheckBothArrived(EFI_EVENT, VOID *) {
  EFI_HANDLE Handle = nullptr;
  UINTN Size = sizeof(Handle);
  if (Sim::BootServices()->LocateHandle(ByRegisterNotify, nullptr, gAlphaRegistration, &Size, &Handle) == EFI_SUCCESS) {
    gBetaSeenWithAlpha = Sim::HasProtocol(Handle, &kBeta);
  }
}

TEST_F(SimProtocolDbTest, MultipleInstallIsAllOrNothing) {
  gBetaSeenWithAlpha = false;
  gAlphaRegistration = Register(&kAlpha, CheckBothArrived);
  EFI_HANDLE Handle = nullptr;
  ASSERT_EQ(Bs->InstallMultipleProtocolInterfaces(&Handle, &kAlpha, &gInterfaceA, &kBeta, &gInterfaceB, nullptr),
            EFI_SUCCESS);
  EXPECT_TRUE(gBetaSeenWithAlpha) << "the arrival ran before the whole set was installed";
  EXPECT_EQ(Sim::InterfaceOn(Handle, &kBeta), &gInterfaceB);

  // Beta is already there: Alpha must not be left behind on the other handle.
  EFI_HANDLE Second = Sim::InstallProtocol(nullptr, &kBeta, &gInterfaceC);
  size_t Handles = Sim::HandleCount();
  EXPECT_EQ(Bs->InstallMultipleProtocolInterfaces(&Second, &kAlpha, &gInterfaceC, &kBeta, &gInterfaceC, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_FALSE(Sim::HasProtocol(Second, &kAlpha));
  // The same GUID twice on a new handle: no handle is left.
  EFI_HANDLE Fresh = nullptr;
  EXPECT_EQ(Bs->InstallMultipleProtocolInterfaces(&Fresh, &kAlpha, &gInterfaceC, &kAlpha, &gInterfaceC, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Fresh, nullptr);
  EXPECT_EQ(Sim::HandleCount(), Handles);
  EXPECT_EQ(Sim::HandlesWith(&kAlpha), std::vector<EFI_HANDLE>{Handle});
}

TEST_F(SimProtocolDbTest, MultipleUninstallIsAllOrNothing) {
  EFI_HANDLE Handle = nullptr;
  ASSERT_EQ(Bs->InstallMultipleProtocolInterfaces(&Handle, &kAlpha, &gInterfaceA, &kBeta, &gInterfaceB, nullptr),
            EFI_SUCCESS);
  Sim::InstallProtocol(nullptr, &kAlpha, &gInterfaceC);  // a later instance elsewhere

  // The second pair names the wrong interface: nothing is removed.
  EXPECT_EQ(Bs->UninstallMultipleProtocolInterfaces(Handle, &kAlpha, &gInterfaceA, &kBeta, &gInterfaceC, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Sim::InterfaceOn(Handle, &kAlpha), &gInterfaceA);
  EXPECT_EQ(Sim::InterfaceOn(Handle, &kBeta), &gInterfaceB);
  EXPECT_EQ(Locate(&kAlpha), &gInterfaceA) << "the restored instance lost its place";

  EXPECT_EQ(Bs->UninstallMultipleProtocolInterfaces(Handle, &kAlpha, &gInterfaceA, &kBeta, &gInterfaceB, nullptr),
            EFI_SUCCESS);
  EXPECT_FALSE(Sim::IsHandle(Handle));  // the handle went with its last protocol
  EXPECT_EQ(Locate(&kAlpha), &gInterfaceC);
}

// A driver binding that starts on controllers carrying Alpha.
struct Binding {
  EFI_DRIVER_BINDING_PROTOCOL Protocol;
  std::vector<EFI_HANDLE> Started;
  bool Supports = true;
  bool RefusesStop = false;
};

EFI_STATUS EFIAPI BindingSupported(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller,
                                   EFI_DEVICE_PATH_PROTOCOL *) {
  Binding *B = reinterpret_cast<Binding *>(This);
  if (!B->Supports) {
    return EFI_UNSUPPORTED;
  }
  return Sim::BootServices()->OpenProtocol(Controller, &kAlpha, nullptr, This->DriverBindingHandle, Controller,
                                           EFI_OPEN_PROTOCOL_TEST_PROTOCOL);
}

EFI_STATUS EFIAPI BindingStart(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller, EFI_DEVICE_PATH_PROTOCOL *) {
  Binding *B = reinterpret_cast<Binding *>(This);
  VOID *Interface = nullptr;
  EFI_STATUS Status = Sim::BootServices()->OpenProtocol(Controller, &kAlpha, &Interface, This->DriverBindingHandle,
                                                        Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
  if (Status == EFI_SUCCESS) {
    B->Started.push_back(Controller);
  }
  return Status;
}

EFI_STATUS EFIAPI BindingStop(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller, UINTN, EFI_HANDLE *) {
  if (reinterpret_cast<Binding *>(This)->RefusesStop) {
    return EFI_DEVICE_ERROR;
  }
  return Sim::BootServices()->CloseProtocol(Controller, &kAlpha, This->DriverBindingHandle, Controller);
}

TEST_F(SimProtocolDbTest, ConnectControllerRunsBindingsBeforeItReturns) {
  EFI_HANDLE Controller = Sim::InstallProtocol(nullptr, &kAlpha, &gInterfaceA);
  EFI_HANDLE Plain = Sim::InstallProtocol(nullptr, &kBeta, &gInterfaceB);
  EXPECT_EQ(Bs->ConnectController(Controller, nullptr, nullptr, TRUE), EFI_NOT_FOUND);  // no driver yet

  Binding Reader{{BindingSupported, BindingStart, BindingStop, 0x10, Sim::ImageHandle(), nullptr}, {}, true};
  Binding Refuser{{BindingSupported, BindingStart, BindingStop, 0x20, Sim::ImageHandle(), nullptr}, {}, false};
  Reader.Protocol.DriverBindingHandle = Sim::InstallProtocol(nullptr, &gEfiDriverBindingProtocolGuid, &Reader);
  Refuser.Protocol.DriverBindingHandle = Sim::InstallProtocol(nullptr, &gEfiDriverBindingProtocolGuid, &Refuser);

  EXPECT_EQ(Bs->ConnectController(Controller, nullptr, nullptr, TRUE), EFI_SUCCESS);
  EXPECT_EQ(Reader.Started, std::vector<EFI_HANDLE>{Controller});
  EXPECT_TRUE(Refuser.Started.empty());
  auto Opens = Sim::OpenRecords(Controller, &kAlpha);
  ASSERT_EQ(Opens.size(), 1u);
  EXPECT_EQ(Opens[0].Agent, Reader.Protocol.DriverBindingHandle);

  EXPECT_EQ(Bs->ConnectController(Plain, nullptr, nullptr, TRUE), EFI_NOT_FOUND);
  EXPECT_TRUE(Sim::OpenRecords(Plain, &kBeta).empty());

  // Uninstalling a protocol held BY_DRIVER stops the driver first.
  EXPECT_EQ(Bs->UninstallProtocolInterface(Controller, &kAlpha, &gInterfaceA), EFI_SUCCESS);
  EXPECT_FALSE(Sim::IsHandle(Controller));

  // A driver that will not stop keeps its protocol: the single form says
  // EFI_ACCESS_DENIED, the multiple form (as real firmware does) puts back
  // what it had removed and reports any failure as EFI_INVALID_PARAMETER.
  EFI_HANDLE Held = Sim::InstallProtocol(Sim::InstallProtocol(nullptr, &kBeta, &gInterfaceC), &kAlpha, &gInterfaceB);
  ASSERT_EQ(Bs->ConnectController(Held, nullptr, nullptr, TRUE), EFI_SUCCESS);
  Reader.RefusesStop = true;
  EXPECT_EQ(Bs->UninstallProtocolInterface(Held, &kAlpha, &gInterfaceB), EFI_ACCESS_DENIED);
  EXPECT_EQ(Bs->UninstallMultipleProtocolInterfaces(Held, &kBeta, &gInterfaceC, &kAlpha, &gInterfaceB, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Sim::InterfaceOn(Held, &kBeta), &gInterfaceC);
  EXPECT_EQ(Sim::InterfaceOn(Held, &kAlpha), &gInterfaceB);
}

}  // namespace
