// The simulated text console.
#include "SimDeviceInternal.h"
#include "SimTextOutput.h"

#include <cstring>

namespace Sim {
namespace {

using Internal::Fail;
using Internal::InstallDevice;
using Internal::NextDeviceSerial;
using Internal::StillInstalled;
using Internal::TakeFault;
using Internal::UninstallDevice;

// Own copy, so that the simulated firmware does not depend on the driver.
EFI_GUID kSimpleTextOutGuid = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL_GUID;

constexpr UINT32 kTextMagic = 0x54584F54;  // "TXOT"

}  // namespace

TextOutput::TextOutput() : TextOutput(std::vector<TextMode>{{80, 25, true}, {80, 50, true}, {100, 31, true}}, 0) {}

TextOutput::TextOutput(const std::vector<TextMode> &Modes, INT32 CurrentMode)
    : mHandle(NULL), mFaultSkip(0), mFaultTimes(0), mFaultStatus(EFI_SUCCESS) {
  std::memset(&mInstance, 0, sizeof(mInstance));
  std::memset(&mMode, 0, sizeof(mMode));
  mInstance.Protocol.Reset = ResetThunk;
  mInstance.Protocol.OutputString = OutputStringThunk;
  mInstance.Protocol.TestString = TestStringThunk;
  mInstance.Protocol.QueryMode = QueryModeThunk;
  mInstance.Protocol.SetMode = SetModeThunk;
  mInstance.Protocol.SetAttribute = SetAttributeThunk;
  mInstance.Protocol.ClearScreen = ClearScreenThunk;
  mInstance.Protocol.SetCursorPosition = SetCursorPositionThunk;
  mInstance.Protocol.EnableCursor = EnableCursorThunk;
  mInstance.Protocol.Mode = &mMode;
  mInstance.Magic = kTextMagic;
  mInstance.Self = this;
  mMode.Attribute = 0x07;
  mMode.CursorVisible = TRUE;
  SetModes(Modes, CurrentMode);
}

TextOutput::~TextOutput() {
  if (StillInstalled(mHandle, &kSimpleTextOutGuid, &mInstance.Protocol)) {
    UninstallProtocol(mHandle, &kSimpleTextOutGuid, &mInstance.Protocol);
  }
  mInstance.Magic = 0;
}

EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *TextOutput::Interface() { return &mInstance.Protocol; }

TextOutput *TextOutput::FromInterface(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *Interface) {
  if (Interface == NULL) {
    return NULL;
  }
  Instance *I = reinterpret_cast<Instance *>(Interface);
  return I->Magic == kTextMagic ? I->Self : NULL;
}

EFI_HANDLE TextOutput::Install(EFI_HANDLE Handle) {
  mHandle = InstallDevice("text console", this->Handle(), Handle, &kSimpleTextOutGuid, &mInstance.Protocol);
  return mHandle;
}

EFI_STATUS TextOutput::Uninstall() { return UninstallDevice(&mHandle, &kSimpleTextOutGuid, &mInstance.Protocol); }

EFI_HANDLE TextOutput::Handle() const {
  return StillInstalled(mHandle, &kSimpleTextOutGuid,
                        const_cast<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *>(&mInstance.Protocol))
             ? mHandle
             : NULL;
}

void TextOutput::SetModes(const std::vector<TextMode> &Modes, INT32 CurrentMode) {
  mModes = Modes;
  mMode.MaxMode = static_cast<INT32>(mModes.size());
  mMode.Mode = CurrentMode;
}

void TextOutput::SetSingleMode(UINTN Columns, UINTN Rows) { SetModes({TextMode{Columns, Rows, true}}, 0); }

void TextOutput::FailNthQueryMode(unsigned Nth, EFI_STATUS Status, unsigned Times) {
  mFaultSkip = Nth > 0 ? Nth - 1 : 0;
  mFaultTimes = Times;
  mFaultStatus = Status;
}

const std::vector<TextCallRecord> &TextOutput::Calls() const { return mCalls; }

std::vector<TextCallRecord> TextOutput::CallsTo(const char *Member) const {
  std::vector<TextCallRecord> Out;
  for (const TextCallRecord &R : mCalls) {
    if (R.Member == Member) {
      Out.push_back(R);
    }
  }
  return Out;
}

TextOutput *TextOutput::Self(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, const char *Member) {
  TextOutput *T = FromInterface(This);
  if (T == NULL) {
    Fail(std::string("text console ") + Member + " called with a foreign This");
  }
  return T;
}

TextCallRecord &TextOutput::Log(const char *Member, UINTN Argument1, UINTN Argument2) {
  TextCallRecord R{};
  R.Member = Member;
  R.Argument1 = Argument1;
  R.Argument2 = Argument2;
  R.Status = EFI_SUCCESS;
  R.Serial = NextDeviceSerial();
  mCalls.push_back(R);
  return mCalls.back();
}

// EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL.Reset
EFI_STATUS EFIAPI TextOutput::ResetThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, BOOLEAN ExtendedVerification) {
  TextOutput *T = Self(This, "Reset");
  if (T == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  T->Log("Reset", ExtendedVerification);
  T->mMode.CursorColumn = 0;
  T->mMode.CursorRow = 0;
  return EFI_SUCCESS;
}

// EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL.OutputString
EFI_STATUS EFIAPI TextOutput::OutputStringThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, CHAR16 *String) {
  TextOutput *T = Self(This, "OutputString");
  if (T == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  TextCallRecord &R = T->Log("OutputString");
  if (String == NULL) {
    R.Status = EFI_INVALID_PARAMETER;
    return R.Status;
  }
  R.Text = std::u16string(reinterpret_cast<const char16_t *>(String));
  return EFI_SUCCESS;
}

// EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL.TestString
EFI_STATUS EFIAPI TextOutput::TestStringThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, CHAR16 *String) {
  TextOutput *T = Self(This, "TestString");
  if (T == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  TextCallRecord &R = T->Log("TestString");
  if (String == NULL) {
    R.Status = EFI_INVALID_PARAMETER;
    return R.Status;
  }
  R.Text = std::u16string(reinterpret_cast<const char16_t *>(String));
  return EFI_SUCCESS;
}

// EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL.QueryMode
EFI_STATUS EFIAPI TextOutput::QueryModeThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN ModeNumber, UINTN *Columns,
                                             UINTN *Rows) {
  TextOutput *T = Self(This, "QueryMode");
  if (T == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  TextCallRecord &R = T->Log("QueryMode", ModeNumber);
  EFI_STATUS Status = EFI_SUCCESS;
  bool Write = false;
  UINTN OutColumns = 0;
  UINTN OutRows = 0;
  if (TakeFault(T->mFaultSkip, T->mFaultTimes)) {
    Status = T->mFaultStatus;
  } else if (Columns == NULL || Rows == NULL) {
    Status = EFI_INVALID_PARAMETER;
  } else if (ModeNumber >= T->mModes.size() || !T->mModes[ModeNumber].Supported) {
    Status = EFI_UNSUPPORTED;
  } else {
    Write = true;
    OutColumns = T->mModes[ModeNumber].Columns;
    OutRows = T->mModes[ModeNumber].Rows;
  }
  if (Write && Columns != NULL && Rows != NULL) {
    *Columns = OutColumns;
    *Rows = OutRows;
    R.Wrote = true;
  }
  R.Columns = Columns != NULL ? *Columns : 0;
  R.Rows = Rows != NULL ? *Rows : 0;
  R.Status = Status;
  return Status;
}

// EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL.SetMode
EFI_STATUS EFIAPI TextOutput::SetModeThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN ModeNumber) {
  TextOutput *T = Self(This, "SetMode");
  if (T == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  TextCallRecord &R = T->Log("SetMode", ModeNumber);
  if (ModeNumber >= T->mModes.size() || !T->mModes[ModeNumber].Supported) {
    R.Status = EFI_UNSUPPORTED;
    return R.Status;
  }
  T->mMode.Mode = static_cast<INT32>(ModeNumber);
  T->mMode.CursorColumn = 0;
  T->mMode.CursorRow = 0;
  return EFI_SUCCESS;
}

// EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL.SetAttribute
EFI_STATUS EFIAPI TextOutput::SetAttributeThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN Attribute) {
  TextOutput *T = Self(This, "SetAttribute");
  if (T == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  T->Log("SetAttribute", Attribute);
  T->mMode.Attribute = static_cast<INT32>(Attribute);
  return EFI_SUCCESS;
}

// EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL.ClearScreen
EFI_STATUS EFIAPI TextOutput::ClearScreenThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This) {
  TextOutput *T = Self(This, "ClearScreen");
  if (T == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  T->Log("ClearScreen");
  T->mMode.CursorColumn = 0;
  T->mMode.CursorRow = 0;
  return EFI_SUCCESS;
}

// EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL.SetCursorPosition
EFI_STATUS EFIAPI TextOutput::SetCursorPositionThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN Column, UINTN Row) {
  TextOutput *T = Self(This, "SetCursorPosition");
  if (T == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  TextCallRecord &R = T->Log("SetCursorPosition", Column, Row);
  INT32 Mode = T->mMode.Mode;
  if (Mode < 0 || static_cast<size_t>(Mode) >= T->mModes.size() || Column >= T->mModes[Mode].Columns ||
      Row >= T->mModes[Mode].Rows) {
    R.Status = EFI_UNSUPPORTED;
    return R.Status;
  }
  T->mMode.CursorColumn = static_cast<INT32>(Column);
  T->mMode.CursorRow = static_cast<INT32>(Row);
  return EFI_SUCCESS;
}

// EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL.EnableCursor
EFI_STATUS EFIAPI TextOutput::EnableCursorThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, BOOLEAN Visible) {
  TextOutput *T = Self(This, "EnableCursor");
  if (T == NULL) {
    return EFI_INVALID_PARAMETER;
  }
  T->Log("EnableCursor", Visible);
  T->mMode.CursorVisible = Visible ? TRUE : FALSE;
  return EFI_SUCCESS;
}

// Forgets the calls logged so far.
void TextOutput::ClearCalls() { mCalls.clear(); }

}  // namespace Sim
