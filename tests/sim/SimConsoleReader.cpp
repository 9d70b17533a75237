// The simulated console reader: a driver binding that binds to handles
// carrying the text-input protocols.
#include "SimConsoleReader.h"

#include "SimBootServices.h"

#include <cstring>

namespace Sim {
namespace {
// What Start hands to SetState, as a splitter readying a device does.
}  // namespace

ConsoleReader::ConsoleReader() {
  mBinding.Owner = this;
  mBinding.Protocol.Supported = Supported;
  mBinding.Protocol.Start = Start;
  mBinding.Protocol.Stop = Stop;
  mBinding.Protocol.Version = 0x10;
  mBindingHandle = InstallProtocol(NULL, &gEfiDriverBindingProtocolGuid, &mBinding.Protocol);
  mBinding.Protocol.ImageHandle = mBindingHandle;
  mBinding.Protocol.DriverBindingHandle = mBindingHandle;
}

ConsoleReader::~ConsoleReader() {
  // After a Sim::Reset the binding is gone with the rest of the database.
  if (mBindingHandle == NULL || InterfaceOn(mBindingHandle, &gEfiDriverBindingProtocolGuid) != &mBinding.Protocol) {
    return;
  }
  if (mController != NULL && IsHandle(mController)) {
    CloseAll(mController);
  }
  UninstallProtocol(mBindingHandle, &gEfiDriverBindingProtocolGuid, &mBinding.Protocol);
}

ConsoleReader *ConsoleReader::FromThis(EFI_DRIVER_BINDING_PROTOCOL *This) {
  return reinterpret_cast<Binding *>(This)->Owner;
}

EFI_STATUS EFIAPI ConsoleReader::Supported(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller,
                                           EFI_DEVICE_PATH_PROTOCOL *RemainingDevicePath) {
  (void)RemainingDevicePath;
  ConsoleReader *Self = FromThis(This);
  if (Self->mController != NULL) {
    return Self->mController == Controller ? EFI_ALREADY_STARTED : EFI_UNSUPPORTED;
  }
  FirmwareScope Scope;
  EFI_BOOT_SERVICES *BS = BootServices();
  if (EFI_ERROR(BS->OpenProtocol(Controller, &gEfiSimpleTextInProtocolGuid, NULL, Self->mBindingHandle, Controller,
                                 EFI_OPEN_PROTOCOL_TEST_PROTOCOL)) ||
      EFI_ERROR(BS->OpenProtocol(Controller, &gEfiSimpleTextInputExProtocolGuid, NULL, Self->mBindingHandle, Controller,
                                 EFI_OPEN_PROTOCOL_TEST_PROTOCOL))) {
    return EFI_UNSUPPORTED;
  }
  return EFI_SUCCESS;
}

void ConsoleReader::CloseAll(EFI_HANDLE Controller) {
  FirmwareScope Scope;
  EFI_BOOT_SERVICES *BS = BootServices();
  if (mTextIn != NULL) {
    BS->CloseProtocol(Controller, &gEfiSimpleTextInProtocolGuid, mBindingHandle, Controller);
  }
  if (mTextInEx != NULL) {
    BS->CloseProtocol(Controller, &gEfiSimpleTextInputExProtocolGuid, mBindingHandle, Controller);
  }
  if (mKeyRecord != NULL) {
    BS->CloseProtocol(Controller, &gKeyRecordProtocolGuid, mBindingHandle, Controller);
  }
  mTextIn = NULL;
  mTextInEx = NULL;
  mKeyRecord = NULL;
  mController = NULL;
}

EFI_STATUS EFIAPI ConsoleReader::Start(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller,
                                       EFI_DEVICE_PATH_PROTOCOL *RemainingDevicePath) {
  (void)RemainingDevicePath;
  ConsoleReader *Self = FromThis(This);
  {
    FirmwareScope Scope;
    EFI_BOOT_SERVICES *BS = BootServices();
    EFI_STATUS Status = BS->OpenProtocol(Controller, &gEfiSimpleTextInProtocolGuid, (VOID **)&Self->mTextIn,
                                         Self->mBindingHandle, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
    if (EFI_ERROR(Status)) {
      Self->mTextIn = NULL;
      return Status;
    }
    Status = BS->OpenProtocol(Controller, &gEfiSimpleTextInputExProtocolGuid, (VOID **)&Self->mTextInEx,
                              Self->mBindingHandle, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
    if (EFI_ERROR(Status)) {
      Self->mTextInEx = NULL;
      Self->CloseAll(Controller);
      return Status;
    }
    Status = BS->OpenProtocol(Controller, &gKeyRecordProtocolGuid, (VOID **)&Self->mKeyRecord, Self->mBindingHandle,
                              Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
    if (EFI_ERROR(Status)) {
      Self->mKeyRecord = NULL;
    }
    Self->mController = Controller;
  }

  // A splitter readies a new device at once: this is before the driver's
  // ConnectController call has returned.
  StartRecord Record{};
  Record.Controller = Controller;
  Record.ResetStatus = Self->mTextIn->Reset(Self->mTextIn, FALSE);
  EFI_KEY_TOGGLE_STATE State = Self->mStartToggleState;
  Record.SetStateStatus = Self->mTextInEx->SetState(Self->mTextInEx, &State);
  Record.CheckEventStatus = BootServices()->CheckEvent(Self->mTextIn->WaitForKey);
  std::memset(&Record.KeyData, 0xA5, sizeof(Record.KeyData));
  Record.ReadKeyStrokeExStatus = Self->mTextInEx->ReadKeyStrokeEx(Self->mTextInEx, &Record.KeyData);
  Self->mStarts.push_back(Record);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ConsoleReader::Stop(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller, UINTN NumberOfChildren,
                                      EFI_HANDLE *ChildHandleBuffer) {
  (void)NumberOfChildren;
  (void)ChildHandleBuffer;
  ConsoleReader *Self = FromThis(This);
  Self->mStopCount++;
  if (Self->mRefuseStop) {
    Self->mRefusedStopCount++;
    return EFI_ACCESS_DENIED;
  }
  if (Controller != Self->mController) {
    return EFI_INVALID_PARAMETER;
  }
  Self->CloseAll(Controller);
  return EFI_SUCCESS;
}

}  // namespace Sim
