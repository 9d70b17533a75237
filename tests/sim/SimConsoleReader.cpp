// The simulated console reader: a driver binding that binds to handles
// carrying the text-input protocols.
#include "SimConsoleReader.h"

#include "SimBootServices.h"

#include <cstring>

namespace Sim {

ConsoleReader::ConsoleReader() {
  Binding_.Owner = this;
  Binding_.Protocol.Supported = Supported;
  Binding_.Protocol.Start = Start;
  Binding_.Protocol.Stop = Stop;
  Binding_.Protocol.Version = 0x10;
  BindingHandle_ = InstallProtocol(NULL, &gEfiDriverBindingProtocolGuid, &Binding_.Protocol);
  Binding_.Protocol.ImageHandle = BindingHandle_;
  Binding_.Protocol.DriverBindingHandle = BindingHandle_;
}

ConsoleReader::~ConsoleReader() {
  // After a Sim::Reset the binding is gone with the rest of the database.
  if (BindingHandle_ == NULL || InterfaceOn(BindingHandle_, &gEfiDriverBindingProtocolGuid) != &Binding_.Protocol) {
    return;
  }
  if (Controller_ != NULL && IsHandle(Controller_)) {
    CloseAll(Controller_);
  }
  UninstallProtocol(BindingHandle_, &gEfiDriverBindingProtocolGuid, &Binding_.Protocol);
}

ConsoleReader *ConsoleReader::FromThis(EFI_DRIVER_BINDING_PROTOCOL *This) {
  return reinterpret_cast<Binding *>(This)->Owner;
}

EFI_STATUS EFIAPI ConsoleReader::Supported(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller,
                                           EFI_DEVICE_PATH_PROTOCOL *RemainingDevicePath) {
  (void)RemainingDevicePath;
  ConsoleReader *Self = FromThis(This);
  Self->SupportedCount_++;
  if (Self->Controller_ != NULL) {
    return Self->Controller_ == Controller ? EFI_ALREADY_STARTED : EFI_UNSUPPORTED;
  }
  FirmwareScope Scope;
  EFI_BOOT_SERVICES *BS = BootServices();
  if (EFI_ERROR(BS->OpenProtocol(Controller, &gEfiSimpleTextInProtocolGuid, NULL, Self->BindingHandle_, Controller,
                                 EFI_OPEN_PROTOCOL_TEST_PROTOCOL)) ||
      EFI_ERROR(BS->OpenProtocol(Controller, &gEfiSimpleTextInputExProtocolGuid, NULL, Self->BindingHandle_,
                                 Controller, EFI_OPEN_PROTOCOL_TEST_PROTOCOL))) {
    return EFI_UNSUPPORTED;
  }
  return EFI_SUCCESS;
}

void ConsoleReader::CloseAll(EFI_HANDLE Controller) {
  FirmwareScope Scope;
  EFI_BOOT_SERVICES *BS = BootServices();
  if (TextIn_ != NULL) {
    BS->CloseProtocol(Controller, &gEfiSimpleTextInProtocolGuid, BindingHandle_, Controller);
  }
  if (TextInEx_ != NULL) {
    BS->CloseProtocol(Controller, &gEfiSimpleTextInputExProtocolGuid, BindingHandle_, Controller);
  }
  if (KeyRecord_ != NULL) {
    BS->CloseProtocol(Controller, &gKeyRecordProtocolGuid, BindingHandle_, Controller);
  }
  TextIn_ = NULL;
  TextInEx_ = NULL;
  KeyRecord_ = NULL;
  Controller_ = NULL;
}

EFI_STATUS EFIAPI ConsoleReader::Start(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller,
                                       EFI_DEVICE_PATH_PROTOCOL *RemainingDevicePath) {
  (void)RemainingDevicePath;
  ConsoleReader *Self = FromThis(This);
  {
    FirmwareScope Scope;
    EFI_BOOT_SERVICES *BS = BootServices();
    EFI_STATUS Status = BS->OpenProtocol(Controller, &gEfiSimpleTextInProtocolGuid, (VOID **)&Self->TextIn_,
                                         Self->BindingHandle_, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
    if (EFI_ERROR(Status)) {
      Self->TextIn_ = NULL;
      return Status;
    }
    Status = BS->OpenProtocol(Controller, &gEfiSimpleTextInputExProtocolGuid, (VOID **)&Self->TextInEx_,
                              Self->BindingHandle_, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
    if (EFI_ERROR(Status)) {
      Self->TextInEx_ = NULL;
      Self->CloseAll(Controller);
      return Status;
    }
    Status = BS->OpenProtocol(Controller, &gKeyRecordProtocolGuid, (VOID **)&Self->KeyRecord_, Self->BindingHandle_,
                              Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
    if (EFI_ERROR(Status)) {
      Self->KeyRecord_ = NULL;
    }
    Self->Controller_ = Controller;
  }

  // A splitter readies a new device at once: this is before the driver's
  // ConnectController call has returned.
  StartRecord Record{};
  Record.Controller = Controller;
  Record.ResetStatus = Self->TextIn_->Reset(Self->TextIn_, FALSE);
  EFI_KEY_TOGGLE_STATE State = Self->StartToggleState_;
  Record.SetStateStatus = Self->TextInEx_->SetState(Self->TextInEx_, &State);
  Record.CheckEventStatus = BootServices()->CheckEvent(Self->TextIn_->WaitForKey);
  std::memset(&Record.KeyData, 0xA5, sizeof(Record.KeyData));
  Record.ReadKeyStrokeExStatus = Self->TextInEx_->ReadKeyStrokeEx(Self->TextInEx_, &Record.KeyData);
  Self->Starts_.push_back(Record);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ConsoleReader::Stop(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller,
                                      UINTN NumberOfChildren, EFI_HANDLE *ChildHandleBuffer) {
  (void)NumberOfChildren;
  (void)ChildHandleBuffer;
  ConsoleReader *Self = FromThis(This);
  Self->StopCount_++;
  if (Self->RefuseStop_) {
    Self->RefusedStopCount_++;
    return EFI_ACCESS_DENIED;
  }
  if (Controller != Self->Controller_) {
    return EFI_INVALID_PARAMETER;
  }
  Self->CloseAll(Controller);
  return EFI_SUCCESS;
}

}  // namespace Sim
