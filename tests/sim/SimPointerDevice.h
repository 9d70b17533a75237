// The simulated platform pointer device behind POINTER_DEVICE_PROTOCOL: a
// script of pointer events, per-member statuses, the last arguments of every
// setter and a log of every call, forbidden slots included.
#pragma once

#include "PointerDevice.h"
#include "SimDeviceCommon.h"

#include <map>
#include <string>
#include <vector>

namespace Sim {

enum class PointerMember {
  SetZone,
  HideCursor,
  ShowCursor,
  GetPosition,
  SetPointerMode,
  GetState,
  SetRange,
  SetButtonRects,
  Forbidden,  // slots 0, 1, 3, 7, 10
};
const char *PointerMemberName(PointerMember Member);

// One scripted event: GetState reports State once (then 0) and from then on
// GetPosition reports X, Y. State 0 is a plain move.
struct PointerEvent {
  UINT32 State;
  UINT32 X;
  UINT32 Y;
};

struct PointerCallRecord {
  PointerMember Member;
  unsigned Slot;  // slot number in the table
  UINT32 Left;    // SetZone / SetRange arguments
  UINT32 Top;
  UINT32 Right;
  UINT32 Bottom;
  UINT32 Mode;           // SetPointerMode
  BUTTON_RECT Rects[3];  // SetButtonRects
  UINT32 State;          // GetState: reported
  UINT32 X;              // GetPosition: reported
  UINT32 Y;
  UINT32 Z;
  bool Wrote;        // GetState / GetPosition wrote their outputs
  bool CursorShown;  // the switch after the call
  EFI_STATUS Status;
  EFI_TPL Tpl;
  UINT64 Time;
  UINT64 Serial;
};

class PointerDevice {
 public:
  PointerDevice();
  ~PointerDevice();
  PointerDevice(const PointerDevice &) = delete;
  PointerDevice &operator=(const PointerDevice &) = delete;

  POINTER_DEVICE_PROTOCOL *Interface();

  EFI_HANDLE Install(EFI_HANDLE Handle = NULL);
  EFI_STATUS Uninstall();
  EFI_HANDLE Handle() const;

  // Script: each GetState takes the oldest queued event.
  void Queue(UINT32 State, UINT32 X, UINT32 Y);
  // Moves the pointer at once, without an event.
  void MoveTo(UINT32 X, UINT32 Y);
  size_t PendingEvents() const;

  // Cursor switch: starts shown.
  bool CursorShown() const;
  void SetCursorShown(bool Shown);

  // The member returns Status; an error from GetState or GetPosition writes
  // nothing (and GetState then takes no event).
  void SetStatus(PointerMember Member, EFI_STATUS Status);
  void ClearStatuses();

  // The last arguments given (false when never called).
  bool ZoneSet(BUTTON_RECT *Zone) const;
  bool RangeSet(BUTTON_RECT *Range) const;
  bool ButtonRectsSet(BUTTON_RECT Rects[3]) const;

  // Every call in order, forbidden slots included.
  const std::vector<PointerCallRecord> &Calls() const;
  std::vector<PointerCallRecord> CallsTo(PointerMember Member) const;
  unsigned CallCount(PointerMember Member) const;
  void ClearCalls();
  // "HideCursor", "SetZone(l,t,r,b)", "GetState=2", "GetPosition=(x,y)", ...;
  // without GetState and GetPosition unless WithPolls.
  std::vector<std::string> Trace(bool WithPolls = false) const;

 private:
  // The protocol first, so that the interface pointer leads back to the device.
  struct Instance {
    POINTER_DEVICE_PROTOCOL Protocol;
    UINT32 Magic;
    PointerDevice *Self;
  };
  static PointerDevice *FromInterface(POINTER_DEVICE_PROTOCOL *Interface);
  static PointerDevice *Self(POINTER_DEVICE_PROTOCOL *This, const char *Member);
  PointerCallRecord &Log(PointerMember Member, unsigned Slot);
  static EFI_STATUS EFIAPI Reserved0Thunk(POINTER_DEVICE_PROTOCOL *This);
  static EFI_STATUS EFIAPI Reserved1Thunk(POINTER_DEVICE_PROTOCOL *This);
  static EFI_STATUS EFIAPI Reserved3Thunk(POINTER_DEVICE_PROTOCOL *This);
  static EFI_STATUS EFIAPI Reserved7Thunk(POINTER_DEVICE_PROTOCOL *This);
  static EFI_STATUS EFIAPI Reserved10Thunk(POINTER_DEVICE_PROTOCOL *This);
  EFI_STATUS Forbidden(unsigned Slot);
  static EFI_STATUS EFIAPI SetZoneThunk(POINTER_DEVICE_PROTOCOL *This, UINT32 Left, UINT32 Top, UINT32 Right,
                                        UINT32 Bottom);
  static EFI_STATUS EFIAPI HideCursorThunk(POINTER_DEVICE_PROTOCOL *This);
  static EFI_STATUS EFIAPI ShowCursorThunk(POINTER_DEVICE_PROTOCOL *This);
  static EFI_STATUS EFIAPI GetPositionThunk(POINTER_DEVICE_PROTOCOL *This, UINT32 *X, UINT32 *Y, UINT32 *Z);
  static EFI_STATUS EFIAPI SetPointerModeThunk(POINTER_DEVICE_PROTOCOL *This, UINT32 Mode);
  static EFI_STATUS EFIAPI GetStateThunk(POINTER_DEVICE_PROTOCOL *This, UINT32 *State);
  static EFI_STATUS EFIAPI SetRangeThunk(POINTER_DEVICE_PROTOCOL *This, UINT32 Left, UINT32 Top, UINT32 Right,
                                         UINT32 Bottom);
  static EFI_STATUS EFIAPI SetButtonRectsThunk(POINTER_DEVICE_PROTOCOL *This, BUTTON_RECT *Rects);
  EFI_STATUS StatusOf(PointerMember Member) const;

  Instance mInstance;
  EFI_HANDLE mHandle;
  std::vector<PointerEvent> mScript;
  size_t mScriptNext;
  UINT32 mX;
  UINT32 mY;
  bool mCursorShown;
  std::map<int, EFI_STATUS> mStatuses;
  std::vector<PointerCallRecord> mCalls;
  bool mZoneSet;
  BUTTON_RECT mZone;
  bool mRangeSet;
  BUTTON_RECT mRange;
  bool mButtonRectsSet;
  BUTTON_RECT mButtonRects[3];
};

}  // namespace Sim
