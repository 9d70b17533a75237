// The simulated graphics output: a framebuffer behind
// EFI_GRAPHICS_OUTPUT_PROTOCOL, with a Blt log, Blt faults and direct pixel
// access for the test.
#pragma once

#include "SimDeviceCommon.h"

#include <string>
#include <vector>

namespace Sim {

class GraphicsOutput;
class TextOutput;

// Installs the graphics output and the text console together on a new
// handle with one InstallMultipleProtocolInterfaces through the Boot
// Services table (as firmware: not logged, no faults); returns the handle.
EFI_HANDLE InstallGraphicsConsole(GraphicsOutput &Gop, TextOutput &TextOut);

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
  UINTN Delta;        // as passed (0 stays 0)
  PIXEL FillColor;    // EfiBltVideoFill with a buffer: BltBuffer[0]; else zero
  EFI_STATUS Status;  // what Blt returned
  bool Faulted;       // failed by FailNthBlt
  EFI_TPL Tpl;        // TPL at the call
  UINT64 Time;        // virtual clock at the call
  UINT64 Serial;      // NextDeviceSerial()
};

// "Fill", "VideoToBuffer", "BufferToVideo", "VideoToVideo" or the number.
std::string BltOperationName(EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation);

class GraphicsOutput {
 public:
  // Modes 800x600, 1024x768 and 1280x800; the current one is the mode that
  // matches Width x Height, else mode 0 resized to Width x Height.
  explicit GraphicsOutput(UINT32 Width = 800, UINT32 Height = 600);
  ~GraphicsOutput();
  GraphicsOutput(const GraphicsOutput &) = delete;
  GraphicsOutput &operator=(const GraphicsOutput &) = delete;

  EFI_GRAPHICS_OUTPUT_PROTOCOL *Interface();

  // Protocol database (firmware side). Handle NULL: a new handle.
  EFI_HANDLE Install(EFI_HANDLE Handle = NULL);
  EFI_STATUS Uninstall();
  EFI_HANDLE Handle() const;  // NULL while not installed

  // Geometry. SetResolution changes the current mode's entry and Mode->Info
  // and rebuilds the framebuffer filled with PatternPixel. A test may also
  // write Mode->Info's HorizontalResolution, VerticalResolution or
  // PixelsPerScanLine directly: the next Blt or pixel access then resizes
  // the framebuffer the same way.
  // (QueryMode hands out an information block from pool that the caller frees.)
  void SetResolution(UINT32 Width, UINT32 Height, UINT32 PixelsPerScanLine = 0);
  UINT32 Width();
  UINT32 Height();

  // Direct pixel access (no log). Out-of-screen coordinates fail the test.
  // The framebuffer starts (and restarts after a resize) filled with
  // PatternPixel, a position-dependent pattern whose Red byte is always in
  // 0x80..0xBF, so it never matches a key colour; SetMode fills it black.
  static PIXEL PatternPixel(UINT32 X, UINT32 Y);
  PIXEL GetPixel(UINT32 X, UINT32 Y);
  void SetPixel(UINT32 X, UINT32 Y, PIXEL Pixel);
  void Fill(PIXEL Pixel);
  void FillRect(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height, PIXEL Pixel);
  // Width x Height pixels, rows packed.
  std::vector<PIXEL> ReadRect(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height);
  // Writes a block whose rows are Delta bytes apart (0: Width x 4), as another
  // program drawing over the screen would.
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
  // Paints the screen with a pattern that no keyboard drawing produces.
  void FillPattern();
  // Called at the start of every Blt, before it has any effect: where a test
  // lets time pass in the middle of a Blt, as a timer interrupt would. NULL:
  // none.
  void SetBltHook(void (*Hook)());

 private:
  friend EFI_HANDLE InstallGraphicsConsole(GraphicsOutput &Gop, TextOutput &TextOut);
  // The protocol first, so that the interface pointer leads back to the device.
  struct Instance {
    EFI_GRAPHICS_OUTPUT_PROTOCOL Protocol;
    UINT32 Magic;
    GraphicsOutput *Self;
  };
  // A list of modes of its own (not empty) and the current mode.
  GraphicsOutput(const std::vector<GraphicsMode> &Modes, UINT32 CurrentMode);
  // The device behind an interface of this class, or NULL.
  static GraphicsOutput *FromInterface(EFI_GRAPHICS_OUTPUT_PROTOCOL *Interface);
  void SetModes(const std::vector<GraphicsMode> &Modes, UINT32 CurrentMode);
  void Sync();
  void Rebuild(bool Black);
  bool OnScreen(UINTN X, UINTN Y, UINTN Width, UINTN Height) const;
  void CheckPixel(UINT32 X, UINT32 Y, const char *What);
  static EFI_STATUS EFIAPI QueryModeThunk(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, UINT32 ModeNumber, UINTN *SizeOfInfo,
                                          EFI_GRAPHICS_OUTPUT_MODE_INFORMATION **Info);
  static EFI_STATUS EFIAPI SetModeThunk(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, UINT32 ModeNumber);
  static EFI_STATUS EFIAPI BltThunk(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *BltBuffer,
                                    EFI_GRAPHICS_OUTPUT_BLT_OPERATION BltOperation, UINTN SourceX, UINTN SourceY,
                                    UINTN DestinationX, UINTN DestinationY, UINTN Width, UINTN Height, UINTN Delta);
  EFI_STATUS DoBlt(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *BltBuffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION BltOperation,
                   UINTN SourceX, UINTN SourceY, UINTN DestinationX, UINTN DestinationY, UINTN Width, UINTN Height,
                   UINTN Delta);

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
  void (*mBltHook)();
};

}  // namespace Sim
