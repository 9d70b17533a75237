// The simulated text console behind EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL: a
// mode list, QueryMode faults and a log of every member call.
#pragma once

#include "SimDeviceCommon.h"

#include <string>
#include <vector>

namespace Sim {

class GraphicsOutput;
class TextOutput;
EFI_HANDLE InstallGraphicsConsole(GraphicsOutput &Gop, TextOutput &TextOut);  // SimGraphicsOutput.h

struct TextMode {
  UINTN Columns;
  UINTN Rows;
  bool Supported;  // false: QueryMode answers EFI_UNSUPPORTED for it
};

struct TextCallRecord {
  std::string Member;  // "QueryMode", "SetMode", "OutputString", ...
  UINTN Argument1;     // ModeNumber, Attribute, Column, Visible, ExtendedVerification
  UINTN Argument2;     // Row
  UINTN Columns;       // QueryMode: what was written (unchanged values when nothing was)
  UINTN Rows;
  bool Wrote;           // QueryMode wrote Columns and Rows
  std::u16string Text;  // OutputString / TestString
  EFI_STATUS Status;
  UINT64 Serial;
};

class TextOutput {
 public:
  // Modes 80x25 (0), 80x50 (1), 100x31 (2); current mode 0.
  TextOutput();
  ~TextOutput();
  TextOutput(const TextOutput &) = delete;
  TextOutput &operator=(const TextOutput &) = delete;

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *Interface();

  // Protocol database (firmware side). Pass the graphics output's handle to
  // make it that screen's console. Handle NULL: a new handle.
  EFI_HANDLE Install(EFI_HANDLE Handle = NULL);
  EFI_STATUS Uninstall();
  EFI_HANDLE Handle() const;

  // Only one mode, Columns x Rows, current.
  void SetSingleMode(UINTN Columns, UINTN Rows);

  // QueryMode faults: the Nth call from now and Times calls from there return
  // Status and leave Columns and Rows untouched.
  void FailNthQueryMode(unsigned Nth, EFI_STATUS Status, unsigned Times = 1);

  // Every member call, in order.
  const std::vector<TextCallRecord> &Calls() const;
  void ClearCalls();
  std::vector<TextCallRecord> CallsTo(const char *Member) const;

 private:
  friend EFI_HANDLE InstallGraphicsConsole(GraphicsOutput &Gop, TextOutput &TextOut);
  // The protocol first, so that the interface pointer leads back to the device.
  struct Instance {
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL Protocol;
    UINT32 Magic;
    TextOutput *Self;
  };
  TextOutput(const std::vector<TextMode> &Modes, INT32 CurrentMode);
  static TextOutput *FromInterface(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *Interface);
  // Replaces the mode list (MaxMode follows) and sets Mode->Mode.
  void SetModes(const std::vector<TextMode> &Modes, INT32 CurrentMode);
  static TextOutput *Self(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, const char *Member);
  static EFI_STATUS EFIAPI ResetThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, BOOLEAN ExtendedVerification);
  static EFI_STATUS EFIAPI OutputStringThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, CHAR16 *String);
  static EFI_STATUS EFIAPI TestStringThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, CHAR16 *String);
  static EFI_STATUS EFIAPI QueryModeThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN ModeNumber, UINTN *Columns,
                                          UINTN *Rows);
  static EFI_STATUS EFIAPI SetModeThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN ModeNumber);
  static EFI_STATUS EFIAPI SetAttributeThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN Attribute);
  static EFI_STATUS EFIAPI ClearScreenThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This);
  static EFI_STATUS EFIAPI SetCursorPositionThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN Column, UINTN Row);
  static EFI_STATUS EFIAPI EnableCursorThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, BOOLEAN Visible);
  TextCallRecord &Log(const char *Member, UINTN Argument1 = 0, UINTN Argument2 = 0);

  Instance mInstance;
  EFI_SIMPLE_TEXT_OUTPUT_MODE mMode;
  std::vector<TextMode> mModes;
  EFI_HANDLE mHandle;
  std::vector<TextCallRecord> mCalls;
  unsigned mFaultSkip;
  unsigned mFaultTimes;
  EFI_STATUS mFaultStatus;
};

}  // namespace Sim
