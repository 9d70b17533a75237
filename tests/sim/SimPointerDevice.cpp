// The simulated pointer device.
#include "SimDeviceInternal.h"
#include "SimPointerDevice.h"

#include <cstring>

namespace Sim {
namespace {

using Internal::Fail;
using Internal::InstallDevice;
using Internal::NextDeviceSerial;
using Internal::RectText;
using Internal::StillInstalled;
using Internal::UninstallDevice;

// Own copy, so that the simulated firmware does not depend on the driver.
EFI_GUID kPointerDeviceGuid = POINTER_DEVICE_PROTOCOL_GUID;

constexpr UINT32 kPointerMagic = 0x50444556;  // "PDEV"

// What GetPosition writes as Z: nonzero, as a platform's pointer reports it.
constexpr UINT32 kPositionZ = 1;

}  // namespace

// The member's name, for traces.
const char *PointerMemberName(PointerMember Member) {
  switch (Member) {
    case PointerMember::SetZone: return "SetZone";
    case PointerMember::HideCursor: return "HideCursor";
    case PointerMember::ShowCursor: return "ShowCursor";
    case PointerMember::GetPosition: return "GetPosition";
    case PointerMember::SetPointerMode: return "SetPointerMode";
    case PointerMember::GetState: return "GetState";
    case PointerMember::SetRange: return "SetRange";
    case PointerMember::SetButtonRects: return "SetButtonRects";
    case PointerMember::Forbidden: return "Forbidden";
  }
  return "?";
}

PointerDevice::PointerDevice()
    : mHandle(NULL),
      mScriptNext(0),
      mX(0),
      mY(0),
      mCursorShown(true),
      mZoneSet(false),
      mZone{},
      mRangeSet(false),
      mRange{},
      mButtonRectsSet(false),
      mButtonRects{} {
  std::memset(&mInstance, 0, sizeof(mInstance));
  mInstance.Protocol.Reserved0 = Reserved0Thunk;
  mInstance.Protocol.Reserved1 = Reserved1Thunk;
  mInstance.Protocol.SetZone = SetZoneThunk;
  mInstance.Protocol.Reserved3 = Reserved3Thunk;
  mInstance.Protocol.HideCursor = HideCursorThunk;
  mInstance.Protocol.ShowCursor = ShowCursorThunk;
  mInstance.Protocol.GetPosition = GetPositionThunk;
  mInstance.Protocol.Reserved7 = Reserved7Thunk;
  mInstance.Protocol.SetPointerMode = SetPointerModeThunk;
  mInstance.Protocol.GetState = GetStateThunk;
  mInstance.Protocol.Reserved10 = Reserved10Thunk;
  mInstance.Protocol.SetRange = SetRangeThunk;
  mInstance.Protocol.SetButtonRects = SetButtonRectsThunk;
  mInstance.Magic = kPointerMagic;
  mInstance.Self = this;
}

PointerDevice::~PointerDevice() {
  if (StillInstalled(mHandle, &kPointerDeviceGuid, &mInstance.Protocol)) {
    UninstallProtocol(mHandle, &kPointerDeviceGuid, &mInstance.Protocol);
  }
  mInstance.Magic = 0;
}

POINTER_DEVICE_PROTOCOL *PointerDevice::Interface() { return &mInstance.Protocol; }

PointerDevice *PointerDevice::FromInterface(POINTER_DEVICE_PROTOCOL *Interface) {
  if (Interface == NULL) {
    return NULL;
  }
  Instance *I = reinterpret_cast<Instance *>(Interface);
  return I->Magic == kPointerMagic ? I->Self : NULL;
}

EFI_HANDLE PointerDevice::Install(EFI_HANDLE Handle) {
  mHandle = InstallDevice("pointer device", this->Handle(), Handle, &kPointerDeviceGuid, &mInstance.Protocol);
  return mHandle;
}

EFI_STATUS PointerDevice::Uninstall() { return UninstallDevice(&mHandle, &kPointerDeviceGuid, &mInstance.Protocol); }

EFI_HANDLE PointerDevice::Handle() const {
  return StillInstalled(mHandle, &kPointerDeviceGuid, const_cast<POINTER_DEVICE_PROTOCOL *>(&mInstance.Protocol))
             ? mHandle
             : NULL;
}

void PointerDevice::Queue(UINT32 State, UINT32 X, UINT32 Y) { mScript.push_back(PointerEvent{State, X, Y}); }

void PointerDevice::MoveTo(UINT32 X, UINT32 Y) {
  mX = X;
  mY = Y;
}

size_t PointerDevice::PendingEvents() const { return mScript.size() - mScriptNext; }

bool PointerDevice::CursorShown() const { return mCursorShown; }

void PointerDevice::SetCursorShown(bool Shown) { mCursorShown = Shown; }

void PointerDevice::SetStatus(PointerMember Member, EFI_STATUS Status) { mStatuses[static_cast<int>(Member)] = Status; }

void PointerDevice::ClearStatuses() { mStatuses.clear(); }

EFI_STATUS PointerDevice::StatusOf(PointerMember Member) const {
  auto It = mStatuses.find(static_cast<int>(Member));
  return It != mStatuses.end() ? It->second : EFI_SUCCESS;
}

bool PointerDevice::ZoneSet(BUTTON_RECT *Zone) const {
  if (mZoneSet && Zone != NULL) {
    *Zone = mZone;
  }
  return mZoneSet;
}

bool PointerDevice::RangeSet(BUTTON_RECT *Range) const {
  if (mRangeSet && Range != NULL) {
    *Range = mRange;
  }
  return mRangeSet;
}

bool PointerDevice::ButtonRectsSet(BUTTON_RECT Rects[3]) const {
  if (mButtonRectsSet && Rects != NULL) {
    std::memcpy(Rects, mButtonRects, sizeof(mButtonRects));
  }
  return mButtonRectsSet;
}

const std::vector<PointerCallRecord> &PointerDevice::Calls() const { return mCalls; }

std::vector<PointerCallRecord> PointerDevice::CallsTo(PointerMember Member) const {
  std::vector<PointerCallRecord> Out;
  for (const PointerCallRecord &R : mCalls) {
    if (R.Member == Member) {
      Out.push_back(R);
    }
  }
  return Out;
}

unsigned PointerDevice::CallCount(PointerMember Member) const {
  unsigned Count = 0;
  for (const PointerCallRecord &R : mCalls) {
    Count += R.Member == Member ? 1 : 0;
  }
  return Count;
}

void PointerDevice::ClearCalls() { mCalls.clear(); }

std::vector<std::string> PointerDevice::Trace(bool WithPolls) const {
  std::vector<std::string> Out;
  for (const PointerCallRecord &R : mCalls) {
    std::string Line = PointerMemberName(R.Member);
    switch (R.Member) {
      case PointerMember::GetState:
        if (!WithPolls) {
          continue;
        }
        Line += R.Wrote ? "=" + std::to_string(R.State) : std::string();
        break;
      case PointerMember::GetPosition:
        if (!WithPolls) {
          continue;
        }
        Line += R.Wrote ? "=(" + std::to_string(R.X) + "," + std::to_string(R.Y) + ")" : std::string();
        break;
      case PointerMember::SetZone:
      case PointerMember::SetRange: Line += "(" + RectText(R.Left, R.Top, R.Right, R.Bottom) + ")"; break;
      case PointerMember::SetPointerMode: Line += "(" + std::to_string(R.Mode) + ")"; break;
      case PointerMember::SetButtonRects:
        Line += "(";
        for (int i = 0; i < 3; i++) {
          Line += (i ? ";" : "") + RectText(R.Rects[i].Left, R.Rects[i].Top, R.Rects[i].Right, R.Rects[i].Bottom);
        }
        Line += ")";
        break;
      case PointerMember::Forbidden: Line = "Slot" + std::to_string(R.Slot); break;
      default: break;
    }
    if (EFI_ERROR(R.Status)) {
      Line += "!" + StatusName(R.Status);
    }
    Out.push_back(Line);
  }
  return Out;
}

PointerDevice *PointerDevice::Self(POINTER_DEVICE_PROTOCOL *This, const char *Member) {
  PointerDevice *P = FromInterface(This);
  if (P == NULL) {
    Fail(std::string("pointer device ") + Member + " called with a foreign This");
  }
  return P;
}

PointerCallRecord &PointerDevice::Log(PointerMember Member, unsigned Slot) {
  PointerCallRecord R{};
  R.Member = Member;
  R.Slot = Slot;
  R.Status = EFI_SUCCESS;
  R.Tpl = CurrentTpl();
  R.Time = Now();
  R.Serial = NextDeviceSerial();
  R.CursorShown = mCursorShown;
  mCalls.push_back(R);
  return mCalls.back();
}

EFI_STATUS PointerDevice::Forbidden(unsigned Slot) {
  PointerCallRecord &R = Log(PointerMember::Forbidden, Slot);
  R.Status = EFI_UNSUPPORTED;
  Fail("pointer device slot " + std::to_string(Slot) + " called; the driver must never call it");
  return EFI_UNSUPPORTED;
}

// Slots 0, 1, 3, 7 and 10: the platform's own members.
EFI_STATUS EFIAPI PointerDevice::Reserved0Thunk(POINTER_DEVICE_PROTOCOL *This) {
  PointerDevice *P = Self(This, "slot 0");
  return P ? P->Forbidden(0) : EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI PointerDevice::Reserved1Thunk(POINTER_DEVICE_PROTOCOL *This) {
  PointerDevice *P = Self(This, "slot 1");
  return P ? P->Forbidden(1) : EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI PointerDevice::Reserved3Thunk(POINTER_DEVICE_PROTOCOL *This) {
  PointerDevice *P = Self(This, "slot 3");
  return P ? P->Forbidden(3) : EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI PointerDevice::Reserved7Thunk(POINTER_DEVICE_PROTOCOL *This) {
  PointerDevice *P = Self(This, "slot 7");
  return P ? P->Forbidden(7) : EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI PointerDevice::Reserved10Thunk(POINTER_DEVICE_PROTOCOL *This) {
  PointerDevice *P = Self(This, "slot 10");
  return P ? P->Forbidden(10) : EFI_UNSUPPORTED;
}

// Slot 2: the Delete zone.
EFI_STATUS EFIAPI PointerDevice::SetZoneThunk(POINTER_DEVICE_PROTOCOL *This, UINT32 Left, UINT32 Top, UINT32 Right,
                                              UINT32 Bottom) {
  PointerDevice *P = Self(This, "SetZone");
  if (P == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  PointerCallRecord &R = P->Log(PointerMember::SetZone, 2);
  R.Left = Left;
  R.Top = Top;
  R.Right = Right;
  R.Bottom = Bottom;
  R.Status = P->StatusOf(PointerMember::SetZone);
  if (!EFI_ERROR(R.Status)) {
    P->mZoneSet = true;
    P->mZone = BUTTON_RECT{Left, Right, Top, Bottom};
  }
  return R.Status;
}

// Slot 4: the cursor off the screen.
EFI_STATUS EFIAPI PointerDevice::HideCursorThunk(POINTER_DEVICE_PROTOCOL *This) {
  PointerDevice *P = Self(This, "HideCursor");
  if (P == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  PointerCallRecord &R = P->Log(PointerMember::HideCursor, 4);
  R.Status = P->StatusOf(PointerMember::HideCursor);
  if (!EFI_ERROR(R.Status)) {
    P->mCursorShown = false;
  }
  R.CursorShown = P->mCursorShown;
  return R.Status;
}

// Slot 5: the cursor back.
EFI_STATUS EFIAPI PointerDevice::ShowCursorThunk(POINTER_DEVICE_PROTOCOL *This) {
  PointerDevice *P = Self(This, "ShowCursor");
  if (P == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  PointerCallRecord &R = P->Log(PointerMember::ShowCursor, 5);
  R.Status = P->StatusOf(PointerMember::ShowCursor);
  if (!EFI_ERROR(R.Status)) {
    P->mCursorShown = true;
  }
  R.CursorShown = P->mCursorShown;
  return R.Status;
}

// Slot 6: where the pointer is.
EFI_STATUS EFIAPI PointerDevice::GetPositionThunk(POINTER_DEVICE_PROTOCOL *This, UINT32 *X, UINT32 *Y, UINT32 *Z) {
  PointerDevice *P = Self(This, "GetPosition");
  if (P == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  PointerCallRecord &R = P->Log(PointerMember::GetPosition, 6);
  R.Status = P->StatusOf(PointerMember::GetPosition);
  if (EFI_ERROR(R.Status)) {
    return R.Status;
  }
  if (X == NULL || Y == NULL || Z == NULL) {
    R.Status = EFI_INVALID_PARAMETER;
    return R.Status;
  }
  *X = P->mX;
  *Y = P->mY;
  *Z = kPositionZ;
  R.X = P->mX;
  R.Y = P->mY;
  R.Z = kPositionZ;
  R.Wrote = true;
  return R.Status;
}

// Slot 8.
EFI_STATUS EFIAPI PointerDevice::SetPointerModeThunk(POINTER_DEVICE_PROTOCOL *This, UINT32 Mode) {
  PointerDevice *P = Self(This, "SetPointerMode");
  if (P == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  PointerCallRecord &R = P->Log(PointerMember::SetPointerMode, 8);
  R.Mode = Mode;
  R.Status = P->StatusOf(PointerMember::SetPointerMode);
  return R.Status;
}

// Slot 9: the next scripted event code, each reported once.
EFI_STATUS EFIAPI PointerDevice::GetStateThunk(POINTER_DEVICE_PROTOCOL *This, UINT32 *State) {
  PointerDevice *P = Self(This, "GetState");
  if (P == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  PointerCallRecord &R = P->Log(PointerMember::GetState, 9);
  R.Status = P->StatusOf(PointerMember::GetState);
  if (EFI_ERROR(R.Status)) {
    return R.Status;
  }
  if (State == NULL) {
    R.Status = EFI_INVALID_PARAMETER;
    return R.Status;
  }
  UINT32 Code = 0;
  if (P->mScriptNext < P->mScript.size()) {
    const PointerEvent &E = P->mScript[P->mScriptNext++];
    Code = E.State;
    P->mX = E.X;
    P->mY = E.Y;
  }
  *State = Code;
  R.State = Code;
  R.X = P->mX;
  R.Y = P->mY;
  R.Wrote = true;
  return R.Status;
}

// Slot 11: the screen range.
EFI_STATUS EFIAPI PointerDevice::SetRangeThunk(POINTER_DEVICE_PROTOCOL *This, UINT32 Left, UINT32 Top, UINT32 Right,
                                               UINT32 Bottom) {
  PointerDevice *P = Self(This, "SetRange");
  if (P == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  PointerCallRecord &R = P->Log(PointerMember::SetRange, 11);
  R.Left = Left;
  R.Top = Top;
  R.Right = Right;
  R.Bottom = Bottom;
  R.Status = P->StatusOf(PointerMember::SetRange);
  if (!EFI_ERROR(R.Status)) {
    P->mRangeSet = true;
    P->mRange = BUTTON_RECT{Left, Right, Top, Bottom};
  }
  return R.Status;
}

// Slot 12: three rectangles in a row, no count.
EFI_STATUS EFIAPI PointerDevice::SetButtonRectsThunk(POINTER_DEVICE_PROTOCOL *This, BUTTON_RECT *Rects) {
  PointerDevice *P = Self(This, "SetButtonRects");
  if (P == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  PointerCallRecord &R = P->Log(PointerMember::SetButtonRects, 12);
  if (Rects == NULL) {
    Fail("SetButtonRects called without rectangles");
    R.Status = EFI_INVALID_PARAMETER;
    return R.Status;
  }
  std::memcpy(R.Rects, Rects, sizeof(R.Rects));
  R.Status = P->StatusOf(PointerMember::SetButtonRects);
  if (!EFI_ERROR(R.Status)) {
    P->mButtonRectsSet = true;
    std::memcpy(P->mButtonRects, Rects, sizeof(P->mButtonRects));
  }
  return R.Status;
}

}  // namespace Sim
