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

  // While set, Stop returns EFI_ACCESS_DENIED and keeps everything open.
  void RefuseStop(bool Refuse) { mRefuseStop = Refuse; }

  // The handle the reader is bound to, NULL while unbound.
  EFI_HANDLE Controller() const { return mController; }
  bool Bound() const { return mController != NULL; }
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL *TextIn() const { return mTextIn; }
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *TextInEx() const { return mTextInEx; }
  KEY_RECORD_PROTOCOL *KeyRecord() const { return mKeyRecord; }  // NULL if the handle has none

  const std::vector<StartRecord> &Starts() const { return mStarts; }
  // The toggle request the reader sends with SetState when it binds.
  void SetStartToggleState(EFI_KEY_TOGGLE_STATE State) { mStartToggleState = State; }
  unsigned StopCount() const { return mStopCount; }  // calls, refused ones included
  unsigned RefusedStopCount() const { return mRefusedStopCount; }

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

  Binding mBinding{};
  EFI_HANDLE mBindingHandle = NULL;
  EFI_HANDLE mController = NULL;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL *mTextIn = NULL;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *mTextInEx = NULL;
  KEY_RECORD_PROTOCOL *mKeyRecord = NULL;
  bool mRefuseStop = false;
  std::vector<StartRecord> mStarts;
  EFI_KEY_TOGGLE_STATE mStartToggleState = EFI_TOGGLE_STATE_VALID | EFI_KEY_STATE_EXPOSED;
  unsigned mStopCount = 0;
  unsigned mRefusedStopCount = 0;
};

}  // namespace Sim
