// A console reader for host tests that binds to a text-input handle the way
// a console splitter does: an EFI_DRIVER_BINDING_PROTOCOL in the simulated
// protocol database, reached through ConnectController. Its Start opens the
// text-input interfaces BY_DRIVER and, as a splitter readying a new device,
// calls Reset, SetState, CheckEvent on the wait event and ReadKeyStrokeEx,
// keeping what each returned. Its Stop closes them, or refuses when told to.
#pragma once

#include "KeyRecord.h"
#include "Uefi.h"

#include <vector>

namespace Sim {

class ConsoleReader {
public:
  // What one Start saw of the handle it bound to.
  struct StartRecord {
    EFI_HANDLE Controller;
    EFI_STATUS ResetStatus;
    EFI_STATUS SetStateStatus;
    EFI_STATUS CheckEventStatus;
    EFI_STATUS ReadKeyStrokeExStatus;
    EFI_KEY_DATA KeyData;  // as ReadKeyStrokeEx left it (pre-filled with 0xA5)
  };

  // Installs the driver binding on a new handle of its own.
  ConsoleReader();
  // Closes what it holds open and uninstalls the binding (if the firmware
  // still exists: call before Sim::Reset, or after it to do nothing).
  ~ConsoleReader();
  ConsoleReader(const ConsoleReader &) = delete;
  ConsoleReader &operator=(const ConsoleReader &) = delete;

  EFI_HANDLE BindingHandle() const { return BindingHandle_; }

  // The toggle state that Start hands to SetState.
  void SetStartToggleState(EFI_KEY_TOGGLE_STATE State) { StartToggleState_ = State; }
  // While set, Stop returns EFI_ACCESS_DENIED and keeps everything open.
  void RefuseStop(bool Refuse) { RefuseStop_ = Refuse; }

  // The handle the reader is bound to, NULL while unbound.
  EFI_HANDLE Controller() const { return Controller_; }
  bool Bound() const { return Controller_ != NULL; }
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL *TextIn() const { return TextIn_; }
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *TextInEx() const { return TextInEx_; }
  KEY_RECORD_PROTOCOL *KeyRecord() const { return KeyRecord_; }  // NULL if the handle has none

  const std::vector<StartRecord> &Starts() const { return Starts_; }
  unsigned SupportedCount() const { return SupportedCount_; }
  unsigned StopCount() const { return StopCount_; }          // calls, refused ones included
  unsigned RefusedStopCount() const { return RefusedStopCount_; }

private:
  struct Binding {
    EFI_DRIVER_BINDING_PROTOCOL Protocol;
    ConsoleReader *Owner;
  };
  static ConsoleReader *FromThis(EFI_DRIVER_BINDING_PROTOCOL *This);
  static EFI_STATUS EFIAPI Supported(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller,
                                     EFI_DEVICE_PATH_PROTOCOL *RemainingDevicePath);
  static EFI_STATUS EFIAPI Start(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller,
                                 EFI_DEVICE_PATH_PROTOCOL *RemainingDevicePath);
  static EFI_STATUS EFIAPI Stop(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller, UINTN NumberOfChildren,
                                EFI_HANDLE *ChildHandleBuffer);
  void CloseAll(EFI_HANDLE Controller);

  Binding Binding_{};
  EFI_HANDLE BindingHandle_ = NULL;
  EFI_HANDLE Controller_ = NULL;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL *TextIn_ = NULL;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *TextInEx_ = NULL;
  KEY_RECORD_PROTOCOL *KeyRecord_ = NULL;
  EFI_KEY_TOGGLE_STATE StartToggleState_ = EFI_TOGGLE_STATE_VALID | EFI_KEY_STATE_EXPOSED;
  bool RefuseStop_ = false;
  std::vector<StartRecord> Starts_;
  unsigned SupportedCount_ = 0;
  unsigned StopCount_ = 0;
  unsigned RefusedStopCount_ = 0;
};

}  // namespace Sim
