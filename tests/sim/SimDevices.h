// The simulated firmware's devices for host tests: a graphics output with a
// framebuffer, a text console, a glyph source behind EFI_HII_FONT_PROTOCOL,
// and the platform pointer device.
//
// Each device is a C++ object that owns a real protocol struct (Interface())
// whose members the code under test calls; the methods are the test's side:
// set-up, scripted faults, call logs, direct pixel access. Devices may be
// created several times; none may be copied. Installing a device puts its
// interface into the protocol database on the firmware side (not logged, no
// fault injection, arrival notifications run).
//
// Misuse that real firmware would punish, or that the driver must never do
// (a forbidden pointer-device slot, GetGlyph with *Blt already set), fails
// the running test with ADD_FAILURE() and a message starting with "sim:".
#pragma once

#include "PointerDevice.h"
#include "SimBootServices.h"
#include "Uefi.h"

#include <map>
#include <string>
#include <vector>

namespace Sim {

typedef EFI_GRAPHICS_OUTPUT_BLT_PIXEL PIXEL;

class GraphicsOutput;
class TextOutput;
EFI_HANDLE InstallGraphicsConsole(GraphicsOutput &Gop, TextOutput &TextOut);

// Every record in a device log carries a serial from one counter shared by
// all devices, so tests can order calls across devices (cursor hidden before
// a Blt, and so on).
UINT64 NextDeviceSerial();

// Exact equality of all four bytes, or of Blue, Green and Red only.
inline bool SamePixel(const PIXEL &A, const PIXEL &B) {
  return A.Blue == B.Blue && A.Green == B.Green && A.Red == B.Red && A.Reserved == B.Reserved;
}
inline bool SameRgb(const PIXEL &A, const PIXEL &B) {
  return A.Blue == B.Blue && A.Green == B.Green && A.Red == B.Red;
}
constexpr PIXEL MakePixel(UINT8 Blue, UINT8 Green, UINT8 Red, UINT8 Reserved = 0) {
  return PIXEL{Blue, Green, Red, Reserved};
}
// "B=.. G=.. R=.. X=.." for failure messages.
std::string PixelText(const PIXEL &P);

// ---------------------------------------------------------------------------
// Graphics output
// ---------------------------------------------------------------------------

struct GraphicsMode {
  UINT32 Width;
  UINT32 Height;
  UINT32 PixelsPerScanLine;  // 0: same as Width
};

struct BltRecord {
  EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer;  // BltBuffer argument
  UINTN SourceX;
  UINTN SourceY;
  UINTN DestinationX;
  UINTN DestinationY;
  UINTN Width;
  UINTN Height;
  UINTN Delta;            // as passed (0 stays 0)
  PIXEL FillColor;        // EfiBltVideoFill with a buffer: BltBuffer[0]; else zero
  EFI_STATUS Status;      // what Blt returned
  bool Faulted;           // failed by FailNthBlt / FailAllBlts
  EFI_TPL Tpl;            // TPL at the call
  UINT64 Time;            // virtual clock at the call
  UINT64 Serial;          // NextDeviceSerial()
};

// "Fill", "VideoToBuffer", "BufferToVideo", "VideoToVideo" or the number.
std::string BltOperationName(EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation);

class GraphicsOutput {
public:
  // Modes 800x600, 1024x768 and 1280x800; the current one is the mode that
  // matches Width x Height, else mode 0 resized to Width x Height.
  explicit GraphicsOutput(UINT32 Width = 800, UINT32 Height = 600);
  // A list of modes of its own (not empty) and the current mode.
  GraphicsOutput(const std::vector<GraphicsMode> &Modes, UINT32 CurrentMode);
  ~GraphicsOutput();
  GraphicsOutput(const GraphicsOutput &) = delete;
  GraphicsOutput &operator=(const GraphicsOutput &) = delete;

  EFI_GRAPHICS_OUTPUT_PROTOCOL *Interface();
  // The device behind an interface of this class, or NULL.
  static GraphicsOutput *FromInterface(EFI_GRAPHICS_OUTPUT_PROTOCOL *Interface);

  // Protocol database (firmware side). Handle NULL: a new handle.
  EFI_HANDLE Install(EFI_HANDLE Handle = NULL);
  EFI_STATUS Uninstall();
  EFI_HANDLE Handle() const;  // NULL while not installed

  // Geometry. SetResolution changes the current mode's entry and Mode->Info
  // and rebuilds the framebuffer filled with PatternPixel. A test may also
  // write Mode->Info's HorizontalResolution, VerticalResolution or
  // PixelsPerScanLine directly: the next Blt or pixel access then resizes
  // the framebuffer the same way.
  void SetResolution(UINT32 Width, UINT32 Height, UINT32 PixelsPerScanLine = 0);
  void SetModes(const std::vector<GraphicsMode> &Modes, UINT32 CurrentMode);
  UINT32 Width();
  UINT32 Height();
  UINT32 PixelsPerScanLine();
  UINT32 CurrentMode() const;
  // Calls of the protocol's SetMode / QueryMode (QueryMode hands out an
  // information block from pool that the caller frees).
  unsigned SetModeCount() const;
  unsigned QueryModeCount() const;

  // Direct pixel access (no log). Out-of-screen coordinates fail the test.
  // The framebuffer starts (and restarts after a resize) filled with
  // PatternPixel, a position-dependent pattern whose Red byte is always in
  // 0x80..0xBF, so it never matches a key colour; SetMode fills it black.
  static PIXEL PatternPixel(UINT32 X, UINT32 Y);
  void FillPattern();
  PIXEL GetPixel(UINT32 X, UINT32 Y);
  void SetPixel(UINT32 X, UINT32 Y, PIXEL Pixel);
  void Fill(PIXEL Pixel);
  void FillRect(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height, PIXEL Pixel);
  // Width x Height pixels, rows packed.
  std::vector<PIXEL> ReadRect(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height);
  // Rows of Delta bytes (0: Width x 4).
  void WriteRect(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height, const PIXEL *Pixels, UINTN Delta = 0);
  // True when the rectangle equals Buffer (rows of Delta bytes, 0: Width x 4),
  // compared on Blue, Green and Red, or on all four bytes. On a difference,
  // Mismatch (if given) gets the first differing pixel and the count.
  bool CompareRect(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height, const PIXEL *Buffer, UINTN Delta = 0,
                   bool CompareReserved = false, std::string *Mismatch = nullptr);
  // Pixels of the rectangle equal to Color (Blue, Green, Red; or all four).
  size_t CountPixels(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height, PIXEL Color, bool CompareReserved = false);
  // The whole visible screen, Width x Height, rows packed.
  std::vector<PIXEL> Snapshot();
  // The framebuffer itself: VerticalResolution rows of PixelsPerScanLine.
  PIXEL *FrameBuffer();

  // Blt log.
  const std::vector<BltRecord> &BltLog() const;
  void ClearBltLog();
  // Faults: the Nth Blt from now (1 = the next) and Times calls from there
  // return Status without writing anything; kAlways: every later call.
  void FailNthBlt(unsigned Nth, EFI_STATUS Status, unsigned Times = 1);
  void FailAllBlts(EFI_STATUS Status = EFI_DEVICE_ERROR);
  void ClearBltFaults();

  // Internal.
  struct Instance {
    EFI_GRAPHICS_OUTPUT_PROTOCOL Protocol;
    UINT32 Magic;
    GraphicsOutput *Self;
  };

private:
  friend EFI_HANDLE InstallGraphicsConsole(GraphicsOutput &Gop, TextOutput &TextOut);
  void Sync();
  void Rebuild(bool Black);
  bool OnScreen(UINTN X, UINTN Y, UINTN Width, UINTN Height) const;
  void CheckPixel(UINT32 X, UINT32 Y, const char *What);
  static EFI_STATUS EFIAPI QueryModeThunk(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, UINT32 ModeNumber,
                                          UINTN *SizeOfInfo, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION **Info);
  static EFI_STATUS EFIAPI SetModeThunk(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, UINT32 ModeNumber);
  static EFI_STATUS EFIAPI BltThunk(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *BltBuffer,
                                    EFI_GRAPHICS_OUTPUT_BLT_OPERATION BltOperation, UINTN SourceX, UINTN SourceY,
                                    UINTN DestinationX, UINTN DestinationY, UINTN Width, UINTN Height,
                                    UINTN Delta);
  EFI_STATUS DoBlt(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *BltBuffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION BltOperation,
                   UINTN SourceX, UINTN SourceY, UINTN DestinationX, UINTN DestinationY, UINTN Width,
                   UINTN Height, UINTN Delta);

  Instance mInstance;
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE mMode;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION mInfo;
  std::vector<GraphicsMode> mModes;
  std::vector<PIXEL> mFrame;
  UINT32 mFrameWidth;
  UINT32 mFrameHeight;
  UINT32 mFrameStride;
  EFI_HANDLE mHandle;
  std::vector<BltRecord> mBltLog;
  unsigned mBltFaultSkip;
  unsigned mBltFaultTimes;
  EFI_STATUS mBltFaultStatus;
  unsigned mSetModeCount;
  unsigned mQueryModeCount;
};

// ---------------------------------------------------------------------------
// Text console
// ---------------------------------------------------------------------------

struct TextMode {
  UINTN Columns;
  UINTN Rows;
  bool Supported;  // false: QueryMode answers EFI_UNSUPPORTED for it
};

struct TextCallRecord {
  std::string Member;    // "QueryMode", "SetMode", "OutputString", ...
  UINTN Argument1;       // ModeNumber, Attribute, Column, Visible, ExtendedVerification
  UINTN Argument2;       // Row
  UINTN Columns;         // QueryMode: what was written (unchanged values when nothing was)
  UINTN Rows;
  bool Wrote;            // QueryMode wrote Columns and Rows
  std::u16string Text;   // OutputString / TestString
  EFI_STATUS Status;
  UINT64 Serial;
};

class TextOutput {
public:
  // Modes 80x25 (0), 80x50 (1), 100x31 (2); current mode 0.
  TextOutput();
  TextOutput(const std::vector<TextMode> &Modes, INT32 CurrentMode);
  ~TextOutput();
  TextOutput(const TextOutput &) = delete;
  TextOutput &operator=(const TextOutput &) = delete;

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *Interface();
  static TextOutput *FromInterface(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *Interface);

  // Protocol database (firmware side). Pass the graphics output's handle to
  // make it that screen's console. Handle NULL: a new handle.
  EFI_HANDLE Install(EFI_HANDLE Handle = NULL);
  EFI_STATUS Uninstall();
  EFI_HANDLE Handle() const;

  // Replaces the mode list (MaxMode follows) and sets Mode->Mode.
  void SetModes(const std::vector<TextMode> &Modes, INT32 CurrentMode = 0);
  // Only one mode, Columns x Rows, current.
  void SetSingleMode(UINTN Columns, UINTN Rows);
  // Writes Mode->Mode directly (any value, even one without a mode).
  void SetCurrentMode(INT32 Mode);
  EFI_SIMPLE_TEXT_OUTPUT_MODE *Mode();

  // QueryMode faults: the Nth call from now and Times calls from there return
  // Status. They leave Columns and Rows untouched, unless SetFailureOutputs
  // asked for values to be written anyway (a sloppy firmware).
  void FailNthQueryMode(unsigned Nth, EFI_STATUS Status, unsigned Times = 1);
  void FailAllQueryModes(EFI_STATUS Status = EFI_DEVICE_ERROR);
  void SetFailureOutputs(UINTN Columns, UINTN Rows);
  void ClearFaults();

  // Every member call, in order.
  const std::vector<TextCallRecord> &Calls() const;
  std::vector<TextCallRecord> CallsTo(const char *Member) const;
  void ClearCalls();
  // All text given to OutputString, concatenated; as ASCII ('?' for others).
  const std::u16string &Output() const;
  std::string OutputAscii() const;
  void ClearOutput();

  struct Instance {
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL Protocol;
    UINT32 Magic;
    TextOutput *Self;
  };

private:
  friend EFI_HANDLE InstallGraphicsConsole(GraphicsOutput &Gop, TextOutput &TextOut);
  static TextOutput *Self(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, const char *Member);
  static EFI_STATUS EFIAPI ResetThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, BOOLEAN ExtendedVerification);
  static EFI_STATUS EFIAPI OutputStringThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, CHAR16 *String);
  static EFI_STATUS EFIAPI TestStringThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, CHAR16 *String);
  static EFI_STATUS EFIAPI QueryModeThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN ModeNumber,
                                          UINTN *Columns, UINTN *Rows);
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
  std::u16string mOutput;
  unsigned mFaultSkip;
  unsigned mFaultTimes;
  EFI_STATUS mFaultStatus;
  bool mWriteOnFailure;
  UINTN mFailureColumns;
  UINTN mFailureRows;
};

// ---------------------------------------------------------------------------
// Glyph source (EFI_HII_FONT_PROTOCOL.GetGlyph)
// ---------------------------------------------------------------------------

constexpr UINT16 kDefaultGlyphWidth = 8;
constexpr UINT16 kDefaultGlyphHeight = 19;

// What GetGlyph does for a character.
struct GlyphSetting {
  UINT16 Width = kDefaultGlyphWidth;
  UINT16 Height = kDefaultGlyphHeight;
  // Returned status. An error delivers no image; a warning such as
  // EFI_WARN_UNKNOWN_GLYPH delivers the image as for success.
  EFI_STATUS Status = EFI_SUCCESS;
  // Success (or warning) but *Blt stays NULL.
  bool NoImage = false;
  // Pixels in FixedForeground / FixedBackground instead of the requested colours.
  bool FixedColors = false;
  PIXEL FixedForeground = {0xFF, 0xFF, 0xFF, 0x00};
  PIXEL FixedBackground = {0x00, 0x00, 0x00, 0x00};
  // Width x Height entries, nonzero = foreground; empty: GlyphPattern.
  std::vector<UINT8> Mask;
};

struct GlyphRequest {
  CHAR16 Char;
  bool StringInfoNull;
  PIXEL Foreground;        // copies of the FONT_DISPLAY_INFO at the call
  PIXEL Background;
  EFI_FONT_INFO_MASK FontInfoMask;
  UINT16 FontSize;
  EFI_HII_FONT_STYLE FontStyle;
  bool BltNullOnEntry;     // *Blt was NULL on entry (false also when Blt itself was NULL)
  UINTN *Baseline;         // Baseline argument
  EFI_STATUS Status;       // returned
  EFI_IMAGE_OUTPUT *Image; // handed out, NULL when none
  PIXEL *Bitmap;
  EFI_TPL Tpl;
  UINT64 Serial;
  bool OneBlock;           // Bitmap lies in the image's own block
};

// The built-in foreground pattern of Char at Width x Height, row by row
// (nonzero = foreground): a 5x7 font for 0x21..0x7E scaled into the cell with
// a margin (at 8x19 every printable character differs and is not empty),
// nothing for space, a pattern derived from the code for other characters.
std::vector<UINT8> GlyphPattern(CHAR16 Char, UINT16 Width = kDefaultGlyphWidth,
                                UINT16 Height = kDefaultGlyphHeight);

class HiiFont {
public:
  HiiFont();
  ~HiiFont();
  HiiFont(const HiiFont &) = delete;
  HiiFont &operator=(const HiiFont &) = delete;

  EFI_HII_FONT_PROTOCOL *Interface();
  static HiiFont *FromInterface(const EFI_HII_FONT_PROTOCOL *Interface);

  EFI_HANDLE Install(EFI_HANDLE Handle = NULL);
  EFI_STATUS Uninstall();
  EFI_HANDLE Handle() const;

  // Per character; characters without their own setting use the default.
  void SetGlyph(CHAR16 Char, const GlyphSetting &Setting);
  void SetGlyphSize(CHAR16 Char, UINT16 Width, UINT16 Height);
  void FailGlyph(CHAR16 Char, EFI_STATUS Status = EFI_NOT_FOUND);
  void SetDefault(const GlyphSetting &Setting);
  // The setting that applies to Char now.
  GlyphSetting SettingFor(CHAR16 Char) const;
  void ClearGlyphSettings();  // back to 8x19 success for every character
  // Image and bitmap in one pool block (Bitmap right after the header).
  void SetSingleBlockImages(bool OneBlock);

  // What an image for Char under the current setting holds, for a request
  // with these colours: Width x Height pixels.
  std::vector<PIXEL> ExpectedBitmap(CHAR16 Char, PIXEL Foreground, PIXEL Background) const;

  const std::vector<GlyphRequest> &Requests() const;
  void ClearRequests();
  // The requested characters in order.
  std::u16string RequestedChars() const;
  // Images handed out whose blocks are still live (not yet freed).
  size_t OutstandingImages() const;

  struct Instance {
    EFI_HII_FONT_PROTOCOL Protocol;
    UINT32 Magic;
    HiiFont *Self;
  };

private:
  static EFI_STATUS EFIAPI GetGlyphThunk(const EFI_HII_FONT_PROTOCOL *This, CHAR16 Char,
                                         const EFI_FONT_DISPLAY_INFO *StringInfo, EFI_IMAGE_OUTPUT **Blt,
                                         UINTN *Baseline);
  EFI_STATUS GetGlyph(CHAR16 Char, const EFI_FONT_DISPLAY_INFO *StringInfo, EFI_IMAGE_OUTPUT **Blt,
                      UINTN *Baseline);

  Instance mInstance;
  EFI_HANDLE mHandle;
  std::map<CHAR16, GlyphSetting> mSettings;
  GlyphSetting mDefault;
  bool mOneBlock;
  std::vector<GlyphRequest> mRequests;
  // The pool blocks of one image handed out; Bitmap NULL in one-block mode.
  struct HandedOut {
    VOID *Image;
    UINT64 ImageSerial;
    VOID *Bitmap;
    UINT64 BitmapSerial;
  };
  std::vector<HandedOut> mHandedOut;
};

// ---------------------------------------------------------------------------
// Pointer device (POINTER_DEVICE_PROTOCOL)
// ---------------------------------------------------------------------------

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
  unsigned Slot;            // slot number in the table
  UINT32 Left;              // SetZone / SetRange arguments
  UINT32 Top;
  UINT32 Right;
  UINT32 Bottom;
  UINT32 Mode;              // SetPointerMode
  BUTTON_RECT Rects[3];     // SetButtonRects
  UINT32 State;             // GetState: reported
  UINT32 X;                 // GetPosition: reported
  UINT32 Y;
  UINT32 Z;
  bool Wrote;               // GetState / GetPosition wrote their outputs
  bool CursorShown;         // the switch after the call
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
  static PointerDevice *FromInterface(POINTER_DEVICE_PROTOCOL *Interface);

  EFI_HANDLE Install(EFI_HANDLE Handle = NULL);
  EFI_STATUS Uninstall();
  EFI_HANDLE Handle() const;

  // Script: each GetState takes the oldest queued event.
  void Queue(UINT32 State, UINT32 X, UINT32 Y);
  void Queue(const std::vector<PointerEvent> &Events);
  size_t PendingEvents() const;
  void ClearScript();
  // Moves the pointer at once (no event).
  void MoveTo(UINT32 X, UINT32 Y);
  UINT32 X() const;
  UINT32 Y() const;
  void SetZ(UINT32 Z);  // what GetPosition writes as Z (nonzero by default)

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
  bool PointerModeSet(UINT32 *Mode) const;

  // Every call in order, forbidden slots included.
  const std::vector<PointerCallRecord> &Calls() const;
  std::vector<PointerCallRecord> CallsTo(PointerMember Member) const;
  unsigned CallCount(PointerMember Member) const;
  void ClearCalls();
  // "HideCursor", "SetZone(l,t,r,b)", "GetState=2", "GetPosition=(x,y)", ...;
  // without GetState and GetPosition unless WithPolls.
  std::vector<std::string> Trace(bool WithPolls = false) const;

  struct Instance {
    POINTER_DEVICE_PROTOCOL Protocol;
    UINT32 Magic;
    PointerDevice *Self;
  };

private:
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
  UINT32 mZ;
  bool mCursorShown;
  std::map<int, EFI_STATUS> mStatuses;
  std::vector<PointerCallRecord> mCalls;
  bool mZoneSet;
  BUTTON_RECT mZone;
  bool mRangeSet;
  BUTTON_RECT mRange;
  bool mButtonRectsSet;
  BUTTON_RECT mButtonRects[3];
  bool mModeSet;
  UINT32 mPointerMode;
};

// ---------------------------------------------------------------------------
// Installing several devices at once
// ---------------------------------------------------------------------------

// Installs the graphics output and the text console together on a new
// handle with one InstallMultipleProtocolInterfaces through the Boot
// Services table (as firmware: not logged, no faults); returns the handle.
EFI_HANDLE InstallGraphicsConsole(GraphicsOutput &Gop, TextOutput &TextOut);

}  // namespace Sim
