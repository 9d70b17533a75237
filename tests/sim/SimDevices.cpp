// The simulated firmware's devices: graphics output, text console, glyph
// source and pointer device.
#include "SimDevices.h"

#include "SimBootInternal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Sim {
namespace {

// Own copies, so that the simulated firmware does not depend on the driver.
EFI_GUID kGraphicsOutputGuid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;
EFI_GUID kSimpleTextOutGuid = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL_GUID;
EFI_GUID kHiiFontGuid = EFI_HII_FONT_PROTOCOL_GUID;
EFI_GUID kPointerDeviceGuid = POINTER_DEVICE_PROTOCOL_GUID;

constexpr UINT32 kGraphicsMagic = 0x47534F50;  // "GSOP"
constexpr UINT32 kTextMagic = 0x54584F54;      // "TXOT"
constexpr UINT32 kFontMagic = 0x46484949;      // "FHII"
constexpr UINT32 kPointerMagic = 0x50444556;   // "PDEV"

UINT64 gDeviceSerial = 0;

void Fail(const std::string &Message) { Internal::Fail(Message); }

// Countdown fault shared by Blt and QueryMode: Skip calls pass, then Times
// calls fail (kAlways: all of them).
bool TakeFault(unsigned &Skip, unsigned &Times) {
  if (Times == 0) {
    return false;
  }
  if (Skip > 0) {
    Skip--;
    return false;
  }
  if (Times != kAlways) {
    Times--;
  }
  return true;
}

// Installs Interface under Guid for a device; refuses a second install.
EFI_HANDLE InstallDevice(const char *What, EFI_HANDLE Current, EFI_HANDLE Handle, EFI_GUID *Guid, VOID *Interface) {
  if (Current != NULL) {
    Fail(std::string(What) + " installed twice");
    return Current;
  }
  return InstallProtocol(Handle, Guid, Interface);
}

// True while Interface still sits on Handle (a Reset drops the database).
bool StillInstalled(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID *Interface) {
  return Handle != NULL && IsHandle(Handle) && InterfaceOn(Handle, Guid) == Interface;
}

EFI_STATUS UninstallDevice(EFI_HANDLE *Handle, const EFI_GUID *Guid, VOID *Interface) {
  if (!StillInstalled(*Handle, Guid, Interface)) {
    *Handle = NULL;
    return EFI_NOT_FOUND;
  }
  EFI_STATUS Status = UninstallProtocol(*Handle, Guid, Interface);
  if (!EFI_ERROR(Status)) {
    *Handle = NULL;
  }
  return Status;
}

std::string RectText(UINT32 A, UINT32 B, UINT32 C, UINT32 D) {
  return std::to_string(A) + "," + std::to_string(B) + "," + std::to_string(C) + "," + std::to_string(D);
}

}  // namespace

UINT64 NextDeviceSerial() { return ++gDeviceSerial; }

std::string PixelText(const PIXEL &P) {
  char Text[40];
  std::snprintf(Text, sizeof(Text), "B=%02X G=%02X R=%02X X=%02X", P.Blue, P.Green, P.Red, P.Reserved);
  return Text;
}

std::string BltOperationName(EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation) {
  switch (Operation) {
  case EfiBltVideoFill:
    return "Fill";
  case EfiBltVideoToBltBuffer:
    return "VideoToBuffer";
  case EfiBltBufferToVideo:
    return "BufferToVideo";
  case EfiBltVideoToVideo:
    return "VideoToVideo";
  default:
    return std::to_string(static_cast<int>(Operation));
  }
}

// ---------------------------------------------------------------------------
// Graphics output
// ---------------------------------------------------------------------------

GraphicsOutput::GraphicsOutput(UINT32 Width, UINT32 Height)
    : GraphicsOutput(std::vector<GraphicsMode>{{800, 600, 0}, {1024, 768, 0}, {1280, 800, 0}}, 0) {
  UINT32 Match = 0;
  bool Found = false;
  for (UINT32 i = 0; i < mModes.size(); i++) {
    if (mModes[i].Width == Width && mModes[i].Height == Height) {
      Match = i;
      Found = true;
      break;
    }
  }
  if (Found) {
    mMode.Mode = Match;
    mInfo.HorizontalResolution = Width;
    mInfo.VerticalResolution = Height;
    mInfo.PixelsPerScanLine = mModes[Match].PixelsPerScanLine ? mModes[Match].PixelsPerScanLine : Width;
    Rebuild(false);
  } else {
    SetResolution(Width, Height);
  }
}

GraphicsOutput::GraphicsOutput(const std::vector<GraphicsMode> &Modes, UINT32 CurrentMode)
    : mFrameWidth(0), mFrameHeight(0), mFrameStride(0), mHandle(NULL), mBltFaultSkip(0), mBltFaultTimes(0),
      mBltFaultStatus(EFI_SUCCESS), mSetModeCount(0), mQueryModeCount(0) {
  std::memset(&mInstance, 0, sizeof(mInstance));
  std::memset(&mMode, 0, sizeof(mMode));
  std::memset(&mInfo, 0, sizeof(mInfo));
  mInstance.Protocol.QueryMode = QueryModeThunk;
  mInstance.Protocol.SetMode = SetModeThunk;
  mInstance.Protocol.Blt = BltThunk;
  mInstance.Protocol.Mode = &mMode;
  mInstance.Magic = kGraphicsMagic;
  mInstance.Self = this;
  mMode.Info = &mInfo;
  mMode.SizeOfInfo = sizeof(mInfo);
  SetModes(Modes, CurrentMode);
}

GraphicsOutput::~GraphicsOutput() {
  if (StillInstalled(mHandle, &kGraphicsOutputGuid, &mInstance.Protocol)) {
    UninstallProtocol(mHandle, &kGraphicsOutputGuid, &mInstance.Protocol);
  }
  mInstance.Magic = 0;
}

EFI_GRAPHICS_OUTPUT_PROTOCOL *GraphicsOutput::Interface() { return &mInstance.Protocol; }

GraphicsOutput *GraphicsOutput::FromInterface(EFI_GRAPHICS_OUTPUT_PROTOCOL *Interface) {
  if (Interface == NULL) {
    return NULL;
  }
  Instance *I = reinterpret_cast<Instance *>(Interface);
  return I->Magic == kGraphicsMagic ? I->Self : NULL;
}

EFI_HANDLE GraphicsOutput::Install(EFI_HANDLE Handle) {
  mHandle = InstallDevice("graphics output", this->Handle(), Handle, &kGraphicsOutputGuid, &mInstance.Protocol);
  return mHandle;
}

EFI_STATUS GraphicsOutput::Uninstall() { return UninstallDevice(&mHandle, &kGraphicsOutputGuid, &mInstance.Protocol); }

EFI_HANDLE GraphicsOutput::Handle() const {
  return StillInstalled(mHandle, &kGraphicsOutputGuid, const_cast<EFI_GRAPHICS_OUTPUT_PROTOCOL *>(&mInstance.Protocol))
             ? mHandle
             : NULL;
}

void GraphicsOutput::SetResolution(UINT32 Width, UINT32 Height, UINT32 PixelsPerScanLine) {
  if (mModes.empty()) {
    mModes.push_back(GraphicsMode{Width, Height, PixelsPerScanLine});
    mMode.MaxMode = 1;
    mMode.Mode = 0;
  }
  mModes[mMode.Mode] = GraphicsMode{Width, Height, PixelsPerScanLine};
  mInfo.HorizontalResolution = Width;
  mInfo.VerticalResolution = Height;
  mInfo.PixelsPerScanLine = PixelsPerScanLine ? PixelsPerScanLine : Width;
  Rebuild(false);
}

void GraphicsOutput::SetModes(const std::vector<GraphicsMode> &Modes, UINT32 CurrentMode) {
  if (Modes.empty() || CurrentMode >= Modes.size()) {
    Fail("graphics output needs a mode list that holds the current mode");
    mModes = {GraphicsMode{800, 600, 0}};
    CurrentMode = 0;
  } else {
    mModes = Modes;
  }
  mMode.MaxMode = static_cast<UINT32>(mModes.size());
  mMode.Mode = CurrentMode;
  const GraphicsMode &M = mModes[CurrentMode];
  mInfo.HorizontalResolution = M.Width;
  mInfo.VerticalResolution = M.Height;
  mInfo.PixelsPerScanLine = M.PixelsPerScanLine ? M.PixelsPerScanLine : M.Width;
  Rebuild(false);
}

UINT32 GraphicsOutput::Width() {
  Sync();
  return mFrameWidth;
}

UINT32 GraphicsOutput::Height() {
  Sync();
  return mFrameHeight;
}

UINT32 GraphicsOutput::PixelsPerScanLine() {
  Sync();
  return mFrameStride;
}

UINT32 GraphicsOutput::CurrentMode() const { return mMode.Mode; }

unsigned GraphicsOutput::SetModeCount() const { return mSetModeCount; }

unsigned GraphicsOutput::QueryModeCount() const { return mQueryModeCount; }

// A test may have written Mode->Info directly: follow it.
void GraphicsOutput::Sync() {
  if (mInfo.HorizontalResolution != mFrameWidth || mInfo.VerticalResolution != mFrameHeight ||
      mInfo.PixelsPerScanLine != mFrameStride) {
    if (mMode.Mode < mModes.size()) {
      mModes[mMode.Mode] = GraphicsMode{mInfo.HorizontalResolution, mInfo.VerticalResolution, mInfo.PixelsPerScanLine};
    }
    Rebuild(false);
  }
}

// Reallocates the framebuffer for Mode->Info, black or patterned.
void GraphicsOutput::Rebuild(bool Black) {
  mInfo.Version = 0;
  mInfo.PixelFormat = PixelBlueGreenRedReserved8BitPerColor;
  std::memset(&mInfo.PixelInformation, 0, sizeof(mInfo.PixelInformation));
  // Rows narrower than the screen cannot exist; a stride below the width is
  // taken as the width.
  if (mInfo.PixelsPerScanLine < mInfo.HorizontalResolution) {
    mInfo.PixelsPerScanLine = mInfo.HorizontalResolution;
  }
  mFrameWidth = mInfo.HorizontalResolution;
  mFrameHeight = mInfo.VerticalResolution;
  mFrameStride = mInfo.PixelsPerScanLine;
  size_t Count = static_cast<size_t>(mFrameStride) * mFrameHeight;
  if (Count > 64u * 1024u * 1024u) {
    Fail("framebuffer of " + std::to_string(mFrameWidth) + "x" + std::to_string(mFrameHeight) + " is too large");
    mFrameWidth = mFrameHeight = mFrameStride = 0;
    mInfo.HorizontalResolution = mInfo.VerticalResolution = mInfo.PixelsPerScanLine = 0;
    Count = 0;
  }
  mFrame.assign(Count, PIXEL{0, 0, 0, 0});
  if (!Black) {
    FillPattern();
  }
  mMode.FrameBufferBase = static_cast<EFI_PHYSICAL_ADDRESS>(reinterpret_cast<UINTN>(mFrame.data()));
  mMode.FrameBufferSize = static_cast<UINTN>(Count * sizeof(PIXEL));
}

PIXEL GraphicsOutput::PatternPixel(UINT32 X, UINT32 Y) {
  // Unique for every position below 2048 x 2048; Red stays in 0x80..0xBF.
  return PIXEL{static_cast<UINT8>(X & 0xFF), static_cast<UINT8>(Y & 0xFF),
               static_cast<UINT8>(0x80 | ((X >> 8) & 7) | (((Y >> 8) & 7) << 3)), 0};
}

void GraphicsOutput::FillPattern() {
  for (UINT32 Y = 0; Y < mFrameHeight; Y++) {
    for (UINT32 X = 0; X < mFrameStride; X++) {
      mFrame[static_cast<size_t>(Y) * mFrameStride + X] = PatternPixel(X, Y);
    }
  }
}

bool GraphicsOutput::OnScreen(UINTN X, UINTN Y, UINTN Width, UINTN Height) const {
  // 64-bit sums: a huge X plus a width must not wrap back onto the screen.
  return static_cast<UINT64>(X) + Width <= mFrameWidth && static_cast<UINT64>(Y) + Height <= mFrameHeight;
}

void GraphicsOutput::CheckPixel(UINT32 X, UINT32 Y, const char *What) {
  Sync();
  if (X >= mFrameWidth || Y >= mFrameHeight) {
    Fail(std::string(What) + " at (" + std::to_string(X) + "," + std::to_string(Y) + ") is off the " +
         std::to_string(mFrameWidth) + "x" + std::to_string(mFrameHeight) + " screen");
  }
}

PIXEL GraphicsOutput::GetPixel(UINT32 X, UINT32 Y) {
  CheckPixel(X, Y, "GetPixel");
  if (X >= mFrameWidth || Y >= mFrameHeight) {
    return PIXEL{0, 0, 0, 0};
  }
  return mFrame[static_cast<size_t>(Y) * mFrameStride + X];
}

void GraphicsOutput::SetPixel(UINT32 X, UINT32 Y, PIXEL Pixel) {
  CheckPixel(X, Y, "SetPixel");
  if (X < mFrameWidth && Y < mFrameHeight) {
    mFrame[static_cast<size_t>(Y) * mFrameStride + X] = Pixel;
  }
}

void GraphicsOutput::Fill(PIXEL Pixel) {
  Sync();
  std::fill(mFrame.begin(), mFrame.end(), Pixel);
}

void GraphicsOutput::FillRect(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height, PIXEL Pixel) {
  Sync();
  if (!OnScreen(X, Y, Width, Height)) {
    Fail("FillRect " + RectText(X, Y, Width, Height) + " is not on the screen");
    return;
  }
  for (UINT32 Row = 0; Row < Height; Row++) {
    PIXEL *Line = &mFrame[static_cast<size_t>(Y + Row) * mFrameStride + X];
    std::fill(Line, Line + Width, Pixel);
  }
}

std::vector<PIXEL> GraphicsOutput::ReadRect(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height) {
  Sync();
  if (!OnScreen(X, Y, Width, Height)) {
    Fail("ReadRect " + RectText(X, Y, Width, Height) + " is not on the screen");
    return std::vector<PIXEL>(static_cast<size_t>(Width) * Height, PIXEL{0, 0, 0, 0});
  }
  std::vector<PIXEL> Out;
  Out.reserve(static_cast<size_t>(Width) * Height);
  for (UINT32 Row = 0; Row < Height; Row++) {
    const PIXEL *Line = &mFrame[static_cast<size_t>(Y + Row) * mFrameStride + X];
    Out.insert(Out.end(), Line, Line + Width);
  }
  return Out;
}

void GraphicsOutput::WriteRect(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height, const PIXEL *Pixels, UINTN Delta) {
  Sync();
  if (!OnScreen(X, Y, Width, Height)) {
    Fail("WriteRect " + RectText(X, Y, Width, Height) + " is not on the screen");
    return;
  }
  size_t Stride = Delta ? Delta : static_cast<size_t>(Width) * sizeof(PIXEL);
  const UINT8 *Bytes = reinterpret_cast<const UINT8 *>(Pixels);
  for (UINT32 Row = 0; Row < Height; Row++) {
    std::memcpy(&mFrame[static_cast<size_t>(Y + Row) * mFrameStride + X], Bytes + Row * Stride,
                static_cast<size_t>(Width) * sizeof(PIXEL));
  }
}

bool GraphicsOutput::CompareRect(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height, const PIXEL *Buffer, UINTN Delta,
                                 bool CompareReserved, std::string *Mismatch) {
  Sync();
  if (!OnScreen(X, Y, Width, Height)) {
    Fail("CompareRect " + RectText(X, Y, Width, Height) + " is not on the screen");
    if (Mismatch != nullptr) {
      *Mismatch = "rectangle not on the screen";
    }
    return false;
  }
  size_t Stride = Delta ? Delta : static_cast<size_t>(Width) * sizeof(PIXEL);
  const UINT8 *Bytes = reinterpret_cast<const UINT8 *>(Buffer);
  size_t Differences = 0;
  std::string First;
  for (UINT32 Row = 0; Row < Height; Row++) {
    const PIXEL *Expected = reinterpret_cast<const PIXEL *>(Bytes + Row * Stride);
    for (UINT32 Col = 0; Col < Width; Col++) {
      PIXEL Actual = mFrame[static_cast<size_t>(Y + Row) * mFrameStride + X + Col];
      PIXEL Want;
      std::memcpy(&Want, &Expected[Col], sizeof(Want));
      bool Same = CompareReserved ? SamePixel(Actual, Want) : SameRgb(Actual, Want);
      if (!Same) {
        if (Differences == 0) {
          First = "(" + std::to_string(X + Col) + "," + std::to_string(Y + Row) + ") is " + PixelText(Actual) +
                  ", expected " + PixelText(Want);
        }
        Differences++;
      }
    }
  }
  if (Differences != 0 && Mismatch != nullptr) {
    *Mismatch = First + "; " + std::to_string(Differences) + " pixels differ";
  }
  return Differences == 0;
}

size_t GraphicsOutput::CountPixels(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height, PIXEL Color,
                                   bool CompareReserved) {
  Sync();
  if (!OnScreen(X, Y, Width, Height)) {
    Fail("CountPixels " + RectText(X, Y, Width, Height) + " is not on the screen");
    return 0;
  }
  size_t Count = 0;
  for (UINT32 Row = 0; Row < Height; Row++) {
    for (UINT32 Col = 0; Col < Width; Col++) {
      const PIXEL &P = mFrame[static_cast<size_t>(Y + Row) * mFrameStride + X + Col];
      Count += (CompareReserved ? SamePixel(P, Color) : SameRgb(P, Color)) ? 1 : 0;
    }
  }
  return Count;
}

std::vector<PIXEL> GraphicsOutput::Snapshot() {
  Sync();
  return ReadRect(0, 0, mFrameWidth, mFrameHeight);
}

PIXEL *GraphicsOutput::FrameBuffer() {
  Sync();
  return mFrame.data();
}

const std::vector<BltRecord> &GraphicsOutput::BltLog() const { return mBltLog; }

void GraphicsOutput::ClearBltLog() { mBltLog.clear(); }

void GraphicsOutput::FailNthBlt(unsigned Nth, EFI_STATUS Status, unsigned Times) {
  mBltFaultSkip = Nth > 0 ? Nth - 1 : 0;
  mBltFaultTimes = Times;
  mBltFaultStatus = Status;
}

void GraphicsOutput::FailAllBlts(EFI_STATUS Status) { FailNthBlt(1, Status, kAlways); }

void GraphicsOutput::ClearBltFaults() {
  mBltFaultSkip = 0;
  mBltFaultTimes = 0;
  mBltFaultStatus = EFI_SUCCESS;
}

// EFI_GRAPHICS_OUTPUT_PROTOCOL.QueryMode
EFI_STATUS EFIAPI GraphicsOutput::QueryModeThunk(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, UINT32 ModeNumber,
                                                 UINTN *SizeOfInfo, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION **Info) {
  GraphicsOutput *Self = FromInterface(This);
  if (Self == NULL) {
    Fail("graphics output QueryMode called with a foreign This");
    return EFI_INVALID_PARAMETER;
  }
  Self->mQueryModeCount++;
  Self->Sync();
  if (SizeOfInfo == NULL || Info == NULL || ModeNumber >= Self->mModes.size()) {
    return EFI_INVALID_PARAMETER;
  }
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION *Out =
      static_cast<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION *>(AllocateBlock(sizeof(*Out)));
  if (Out == NULL) {
    return EFI_OUT_OF_RESOURCES;
  }
  const GraphicsMode &M = Self->mModes[ModeNumber];
  std::memset(Out, 0, sizeof(*Out));
  Out->PixelFormat = PixelBlueGreenRedReserved8BitPerColor;
  Out->HorizontalResolution = M.Width;
  Out->VerticalResolution = M.Height;
  Out->PixelsPerScanLine = M.PixelsPerScanLine > M.Width ? M.PixelsPerScanLine : M.Width;
  *SizeOfInfo = sizeof(*Out);
  *Info = Out;
  return EFI_SUCCESS;
}

// EFI_GRAPHICS_OUTPUT_PROTOCOL.SetMode
EFI_STATUS EFIAPI GraphicsOutput::SetModeThunk(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, UINT32 ModeNumber) {
  GraphicsOutput *Self = FromInterface(This);
  if (Self == NULL) {
    Fail("graphics output SetMode called with a foreign This");
    return EFI_INVALID_PARAMETER;
  }
  Self->mSetModeCount++;
  Self->Sync();
  if (ModeNumber >= Self->mModes.size()) {
    return EFI_UNSUPPORTED;
  }
  const GraphicsMode &M = Self->mModes[ModeNumber];
  Self->mMode.Mode = ModeNumber;
  Self->mInfo.HorizontalResolution = M.Width;
  Self->mInfo.VerticalResolution = M.Height;
  Self->mInfo.PixelsPerScanLine = M.PixelsPerScanLine ? M.PixelsPerScanLine : M.Width;
  Self->Rebuild(true);
  return EFI_SUCCESS;
}

// EFI_GRAPHICS_OUTPUT_PROTOCOL.Blt
EFI_STATUS EFIAPI GraphicsOutput::BltThunk(EFI_GRAPHICS_OUTPUT_PROTOCOL *This,
                                           EFI_GRAPHICS_OUTPUT_BLT_PIXEL *BltBuffer,
                                           EFI_GRAPHICS_OUTPUT_BLT_OPERATION BltOperation, UINTN SourceX,
                                           UINTN SourceY, UINTN DestinationX, UINTN DestinationY, UINTN Width,
                                           UINTN Height, UINTN Delta) {
  GraphicsOutput *Self = FromInterface(This);
  if (Self == NULL) {
    Fail("graphics output Blt called with a foreign This");
    return EFI_INVALID_PARAMETER;
  }
  return Self->DoBlt(BltBuffer, BltOperation, SourceX, SourceY, DestinationX, DestinationY, Width, Height, Delta);
}

EFI_STATUS GraphicsOutput::DoBlt(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *BltBuffer,
                                 EFI_GRAPHICS_OUTPUT_BLT_OPERATION BltOperation, UINTN SourceX, UINTN SourceY,
                                 UINTN DestinationX, UINTN DestinationY, UINTN Width, UINTN Height, UINTN Delta) {
  Sync();
  BltRecord R{};
  R.Operation = BltOperation;
  R.Buffer = BltBuffer;
  R.SourceX = SourceX;
  R.SourceY = SourceY;
  R.DestinationX = DestinationX;
  R.DestinationY = DestinationY;
  R.Width = Width;
  R.Height = Height;
  R.Delta = Delta;
  if (BltOperation == EfiBltVideoFill && BltBuffer != NULL) {
    R.FillColor = BltBuffer[0];
  }
  R.Tpl = CurrentTpl();
  R.Time = Now();
  R.Serial = NextDeviceSerial();

  auto Finish = [&](EFI_STATUS Status) {
    R.Status = Status;
    mBltLog.push_back(R);
    return Status;
  };

  if (TakeFault(mBltFaultSkip, mBltFaultTimes)) {
    R.Faulted = true;
    return Finish(mBltFaultStatus);
  }
  if (static_cast<unsigned>(BltOperation) >= EfiGraphicsOutputBltOperationMax) {
    return Finish(EFI_INVALID_PARAMETER);
  }
  if (Width == 0 || Height == 0) {
    return Finish(EFI_INVALID_PARAMETER);
  }
  if (BltOperation != EfiBltVideoToVideo && BltBuffer == NULL) {
    return Finish(EFI_INVALID_PARAMETER);
  }
  // Like real firmware: a rectangle not wholly on the screen is refused
  // whole, nothing is clipped or written.
  bool SourceOnScreen = OnScreen(SourceX, SourceY, Width, Height);
  bool DestinationOnScreen = OnScreen(DestinationX, DestinationY, Width, Height);
  switch (BltOperation) {
  case EfiBltVideoFill:
  case EfiBltBufferToVideo:
    if (!DestinationOnScreen) {
      return Finish(EFI_INVALID_PARAMETER);
    }
    break;
  case EfiBltVideoToBltBuffer:
    if (!SourceOnScreen) {
      return Finish(EFI_INVALID_PARAMETER);
    }
    break;
  default:
    if (!SourceOnScreen || !DestinationOnScreen) {
      return Finish(EFI_INVALID_PARAMETER);
    }
    break;
  }

  size_t Stride = Delta ? Delta : static_cast<size_t>(Width) * sizeof(PIXEL);
  size_t RowBytes = static_cast<size_t>(Width) * sizeof(PIXEL);
  UINT8 *Bytes = reinterpret_cast<UINT8 *>(BltBuffer);
  auto Screen = [&](UINTN X, UINTN Y) { return &mFrame[static_cast<size_t>(Y) * mFrameStride + X]; };
  switch (BltOperation) {
  case EfiBltVideoFill: {
    PIXEL Color = BltBuffer[0];
    for (UINTN Row = 0; Row < Height; Row++) {
      std::fill(Screen(DestinationX, DestinationY + Row), Screen(DestinationX, DestinationY + Row) + Width, Color);
    }
    break;
  }
  case EfiBltVideoToBltBuffer:
    for (UINTN Row = 0; Row < Height; Row++) {
      std::memcpy(Bytes + (DestinationY + Row) * Stride + DestinationX * sizeof(PIXEL), Screen(SourceX, SourceY + Row),
                  RowBytes);
    }
    break;
  case EfiBltBufferToVideo:
    for (UINTN Row = 0; Row < Height; Row++) {
      std::memcpy(Screen(DestinationX, DestinationY + Row), Bytes + (SourceY + Row) * Stride + SourceX * sizeof(PIXEL),
                  RowBytes);
    }
    break;
  default: {
    std::vector<PIXEL> Copy;
    Copy.reserve(static_cast<size_t>(Width) * Height);
    for (UINTN Row = 0; Row < Height; Row++) {
      Copy.insert(Copy.end(), Screen(SourceX, SourceY + Row), Screen(SourceX, SourceY + Row) + Width);
    }
    for (UINTN Row = 0; Row < Height; Row++) {
      std::memcpy(Screen(DestinationX, DestinationY + Row), &Copy[Row * Width], RowBytes);
    }
    break;
  }
  }
  return Finish(EFI_SUCCESS);
}

// ---------------------------------------------------------------------------
// Text console
// ---------------------------------------------------------------------------

TextOutput::TextOutput() : TextOutput(std::vector<TextMode>{{80, 25, true}, {80, 50, true}, {100, 31, true}}, 0) {}

TextOutput::TextOutput(const std::vector<TextMode> &Modes, INT32 CurrentMode)
    : mHandle(NULL), mFaultSkip(0), mFaultTimes(0), mFaultStatus(EFI_SUCCESS), mWriteOnFailure(false),
      mFailureColumns(0), mFailureRows(0) {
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
  return StillInstalled(mHandle, &kSimpleTextOutGuid, const_cast<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *>(&mInstance.Protocol))
             ? mHandle
             : NULL;
}

void TextOutput::SetModes(const std::vector<TextMode> &Modes, INT32 CurrentMode) {
  mModes = Modes;
  mMode.MaxMode = static_cast<INT32>(mModes.size());
  mMode.Mode = CurrentMode;
}

void TextOutput::SetSingleMode(UINTN Columns, UINTN Rows) { SetModes({TextMode{Columns, Rows, true}}, 0); }

void TextOutput::SetCurrentMode(INT32 Mode) { mMode.Mode = Mode; }

EFI_SIMPLE_TEXT_OUTPUT_MODE *TextOutput::Mode() { return &mMode; }

void TextOutput::FailNthQueryMode(unsigned Nth, EFI_STATUS Status, unsigned Times) {
  mFaultSkip = Nth > 0 ? Nth - 1 : 0;
  mFaultTimes = Times;
  mFaultStatus = Status;
}

void TextOutput::FailAllQueryModes(EFI_STATUS Status) { FailNthQueryMode(1, Status, kAlways); }

void TextOutput::SetFailureOutputs(UINTN Columns, UINTN Rows) {
  mWriteOnFailure = true;
  mFailureColumns = Columns;
  mFailureRows = Rows;
}

void TextOutput::ClearFaults() {
  mFaultSkip = 0;
  mFaultTimes = 0;
  mFaultStatus = EFI_SUCCESS;
  mWriteOnFailure = false;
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

void TextOutput::ClearCalls() { mCalls.clear(); }

const std::u16string &TextOutput::Output() const { return mOutput; }

std::string TextOutput::OutputAscii() const {
  std::string Out;
  for (char16_t C : mOutput) {
    Out += (C < 0x80) ? static_cast<char>(C) : '?';
  }
  return Out;
}

void TextOutput::ClearOutput() { mOutput.clear(); }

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
  T->mOutput += R.Text;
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
    Write = T->mWriteOnFailure;
    OutColumns = T->mFailureColumns;
    OutRows = T->mFailureRows;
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
EFI_STATUS EFIAPI TextOutput::SetCursorPositionThunk(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN Column,
                                                     UINTN Row) {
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

// ---------------------------------------------------------------------------
// Installing several devices at once
// ---------------------------------------------------------------------------

EFI_HANDLE InstallGraphicsConsole(GraphicsOutput &Gop, TextOutput &TextOut) {
  if (Gop.Handle() != NULL || TextOut.Handle() != NULL) {
    Fail("InstallGraphicsConsole with a device that is installed already");
    return NULL;
  }
  EFI_HANDLE Handle = NULL;
  EFI_STATUS Status;
  {
    FirmwareScope Scope;
    Status = BootServices()->InstallMultipleProtocolInterfaces(&Handle, &kGraphicsOutputGuid, Gop.Interface(),
                                                               &kSimpleTextOutGuid, TextOut.Interface(), NULL);
  }
  if (EFI_ERROR(Status)) {
    Fail("InstallGraphicsConsole failed: " + StatusName(Status));
    return NULL;
  }
  Gop.mHandle = Handle;
  TextOut.mHandle = Handle;
  return Handle;
}

// ---------------------------------------------------------------------------
// Glyph source
// ---------------------------------------------------------------------------

namespace {

// 5 x 7 font for 0x21..0x7E: seven rows each, bit 4 the leftmost column.
constexpr UINT8 kFont5x7[94][7] = {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},  // !
    {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00},  // "
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},  // #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04},  // $
    {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},  // %
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D},  // &
    {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00},  // '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02},  // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},  // )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00},  // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},  // +
    {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08},  // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},  // .
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},  // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},  // :
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08},  // ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02},  // <
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},  // =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08},  // >
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},  // ?
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E},  // @
    {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},  // [
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00},  // backslash
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},  // ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00},  // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},  // _
    {0x08, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00},  // `
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},  // a
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E},  // b
    {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E},  // c
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F},  // d
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},  // e
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08},  // f
    {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // g
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11},  // h
    {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E},  // i
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C},  // j
    {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12},  // k
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // l
    {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11},  // m
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11},  // n
    {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},  // o
    {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10},  // p
    {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01},  // q
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10},  // r
    {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E},  // s
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06},  // t
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},  // u
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04},  // v
    {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A},  // w
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11},  // x
    {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // y
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F},  // z
    {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02},  // {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // |
    {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08},  // }
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00},  // ~
};

// What GetGlyph answers when the request leaves the colours to the system.
constexpr PIXEL kSystemForeground = {0xAA, 0xAA, 0xAA, 0x00};
constexpr PIXEL kSystemBackground = {0x00, 0x00, 0x00, 0x00};

}  // namespace

std::vector<UINT8> GlyphPattern(CHAR16 Char, UINT16 Width, UINT16 Height) {
  std::vector<UINT8> Mask(static_cast<size_t>(Width) * Height, 0);
  if (Char == 0x20 || Width == 0 || Height == 0) {
    return Mask;
  }
  UINT32 MarginX = Width >= 7 ? 1 : 0;
  UINT32 MarginY = Height >= 11 ? 2 : (Height >= 9 ? 1 : 0);
  UINT32 InnerWidth = Width - 2 * MarginX;
  UINT32 InnerHeight = Height - 2 * MarginY;
  for (UINT32 Y = 0; Y < InnerHeight; Y++) {
    for (UINT32 X = 0; X < InnerWidth; X++) {
      bool On;
      if (Char >= 0x21 && Char <= 0x7E) {
        // Nearest source cell: with at least 5 x 7 pixels inside the margin
        // every font pixel lands on one or more cell pixels.
        UINT32 Column = X * 5 / InnerWidth;
        UINT32 Row = Y * 7 / InnerHeight;
        On = (kFont5x7[Char - 0x21][Row] >> (4 - Column)) & 1;
      } else {
        // A box with the code's bits inside, so unknown characters still differ.
        bool Edge = X == 0 || Y == 0 || X + 1 == InnerWidth || Y + 1 == InnerHeight;
        On = Edge || ((Char >> ((X + Y * 3) % 16)) & 1);
      }
      Mask[static_cast<size_t>(Y + MarginY) * Width + X + MarginX] = On ? 1 : 0;
    }
  }
  return Mask;
}

HiiFont::HiiFont() : mHandle(NULL), mOneBlock(false) {
  std::memset(&mInstance, 0, sizeof(mInstance));
  mInstance.Protocol.GetGlyph = GetGlyphThunk;
  mInstance.Magic = kFontMagic;
  mInstance.Self = this;
}

HiiFont::~HiiFont() {
  if (StillInstalled(mHandle, &kHiiFontGuid, &mInstance.Protocol)) {
    UninstallProtocol(mHandle, &kHiiFontGuid, &mInstance.Protocol);
  }
  mInstance.Magic = 0;
}

EFI_HII_FONT_PROTOCOL *HiiFont::Interface() { return &mInstance.Protocol; }

HiiFont *HiiFont::FromInterface(const EFI_HII_FONT_PROTOCOL *Interface) {
  if (Interface == NULL) {
    return NULL;
  }
  const Instance *I = reinterpret_cast<const Instance *>(Interface);
  return I->Magic == kFontMagic ? I->Self : NULL;
}

EFI_HANDLE HiiFont::Install(EFI_HANDLE Handle) {
  mHandle = InstallDevice("glyph source", this->Handle(), Handle, &kHiiFontGuid, &mInstance.Protocol);
  return mHandle;
}

EFI_STATUS HiiFont::Uninstall() { return UninstallDevice(&mHandle, &kHiiFontGuid, &mInstance.Protocol); }

EFI_HANDLE HiiFont::Handle() const {
  return StillInstalled(mHandle, &kHiiFontGuid, const_cast<EFI_HII_FONT_PROTOCOL *>(&mInstance.Protocol)) ? mHandle
                                                                                                          : NULL;
}

void HiiFont::SetGlyph(CHAR16 Char, const GlyphSetting &Setting) { mSettings[Char] = Setting; }

void HiiFont::SetGlyphSize(CHAR16 Char, UINT16 Width, UINT16 Height) {
  GlyphSetting Setting = SettingFor(Char);
  Setting.Width = Width;
  Setting.Height = Height;
  Setting.Mask.clear();
  mSettings[Char] = Setting;
}

void HiiFont::FailGlyph(CHAR16 Char, EFI_STATUS Status) {
  GlyphSetting Setting = SettingFor(Char);
  Setting.Status = Status;
  mSettings[Char] = Setting;
}

void HiiFont::SetDefault(const GlyphSetting &Setting) { mDefault = Setting; }

GlyphSetting HiiFont::SettingFor(CHAR16 Char) const {
  auto It = mSettings.find(Char);
  return It != mSettings.end() ? It->second : mDefault;
}

void HiiFont::ClearGlyphSettings() {
  mSettings.clear();
  mDefault = GlyphSetting();
}

void HiiFont::SetSingleBlockImages(bool OneBlock) { mOneBlock = OneBlock; }

std::vector<PIXEL> HiiFont::ExpectedBitmap(CHAR16 Char, PIXEL Foreground, PIXEL Background) const {
  GlyphSetting Setting = SettingFor(Char);
  size_t Count = static_cast<size_t>(Setting.Width) * Setting.Height;
  std::vector<UINT8> Mask = Setting.Mask.size() == Count ? Setting.Mask
                                                         : GlyphPattern(Char, Setting.Width, Setting.Height);
  PIXEL Fore = Setting.FixedColors ? Setting.FixedForeground : Foreground;
  PIXEL Back = Setting.FixedColors ? Setting.FixedBackground : Background;
  std::vector<PIXEL> Out(Count);
  for (size_t i = 0; i < Count; i++) {
    Out[i] = Mask[i] ? Fore : Back;
  }
  return Out;
}

const std::vector<GlyphRequest> &HiiFont::Requests() const { return mRequests; }

void HiiFont::ClearRequests() { mRequests.clear(); }

std::u16string HiiFont::RequestedChars() const {
  std::u16string Out;
  for (const GlyphRequest &R : mRequests) {
    Out += static_cast<char16_t>(R.Char);
  }
  return Out;
}

size_t HiiFont::OutstandingImages() const {
  auto Live = [](VOID *Block, UINT64 Serial) {
    const PoolBlock *B = Block != NULL ? FindLiveBlock(Block) : NULL;
    return B != NULL && B->Serial == Serial;
  };
  size_t Count = 0;
  for (const HandedOut &H : mHandedOut) {
    Count += (Live(H.Image, H.ImageSerial) || Live(H.Bitmap, H.BitmapSerial)) ? 1 : 0;
  }
  return Count;
}

// EFI_HII_FONT_PROTOCOL.GetGlyph
EFI_STATUS EFIAPI HiiFont::GetGlyphThunk(const EFI_HII_FONT_PROTOCOL *This, CHAR16 Char,
                                         const EFI_FONT_DISPLAY_INFO *StringInfo, EFI_IMAGE_OUTPUT **Blt,
                                         UINTN *Baseline) {
  HiiFont *Self = FromInterface(This);
  if (Self == NULL) {
    Fail("GetGlyph called with a foreign This");
    return EFI_INVALID_PARAMETER;
  }
  return Self->GetGlyph(Char, StringInfo, Blt, Baseline);
}

EFI_STATUS HiiFont::GetGlyph(CHAR16 Char, const EFI_FONT_DISPLAY_INFO *StringInfo, EFI_IMAGE_OUTPUT **Blt,
                             UINTN *Baseline) {
  GlyphRequest R{};
  R.Char = Char;
  R.StringInfoNull = StringInfo == NULL;
  if (StringInfo != NULL) {
    R.Foreground = StringInfo->ForegroundColor;
    R.Background = StringInfo->BackgroundColor;
    R.FontInfoMask = StringInfo->FontInfoMask;
    R.FontSize = StringInfo->FontInfo.FontSize;
    R.FontStyle = StringInfo->FontInfo.FontStyle;
  }
  R.BltNullOnEntry = Blt != NULL && *Blt == NULL;
  R.Baseline = Baseline;
  R.Tpl = CurrentTpl();
  R.Serial = NextDeviceSerial();
  R.OneBlock = mOneBlock;
  auto Finish = [&](EFI_STATUS Status) {
    R.Status = Status;
    mRequests.push_back(R);
    return Status;
  };

  if (Blt == NULL) {
    return Finish(EFI_INVALID_PARAMETER);
  }
  if (*Blt != NULL) {
    // The caller would lose the image it holds, or get its memory drawn over.
    Fail("GetGlyph called with *Blt already set");
    return Finish(EFI_INVALID_PARAMETER);
  }
  GlyphSetting Setting = SettingFor(Char);
  if (EFI_ERROR(Setting.Status) || Setting.NoImage) {
    return Finish(Setting.Status);
  }

  PIXEL Fore = kSystemForeground;
  PIXEL Back = kSystemBackground;
  if (StringInfo != NULL && (StringInfo->FontInfoMask & EFI_FONT_INFO_SYS_FORE_COLOR) == 0) {
    Fore = StringInfo->ForegroundColor;
  }
  if (StringInfo != NULL && (StringInfo->FontInfoMask & EFI_FONT_INFO_SYS_BACK_COLOR) == 0) {
    Back = StringInfo->BackgroundColor;
  }
  size_t Count = static_cast<size_t>(Setting.Width) * Setting.Height;
  if (!Setting.Mask.empty() && Setting.Mask.size() != Count) {
    Fail("glyph mask of " + std::to_string(Setting.Mask.size()) + " entries for a " +
         std::to_string(Setting.Width) + "x" + std::to_string(Setting.Height) + " glyph");
  }
  std::vector<PIXEL> Pixels = ExpectedBitmap(Char, Fore, Back);
  size_t Bytes = Count * sizeof(PIXEL);

  HandedOut H{};
  EFI_IMAGE_OUTPUT *Image;
  PIXEL *Bitmap;
  if (mOneBlock) {
    Image = static_cast<EFI_IMAGE_OUTPUT *>(AllocateBlock(sizeof(EFI_IMAGE_OUTPUT) + Bytes));
    if (Image == NULL) {
      return Finish(EFI_OUT_OF_RESOURCES);
    }
    Bitmap = reinterpret_cast<PIXEL *>(Image + 1);
  } else {
    Image = static_cast<EFI_IMAGE_OUTPUT *>(AllocateBlock(sizeof(EFI_IMAGE_OUTPUT)));
    Bitmap = static_cast<PIXEL *>(AllocateBlock(Bytes));
    if (Image == NULL || Bitmap == NULL) {
      if (Image != NULL) {
        FreeBlock(Image);
      }
      if (Bitmap != NULL) {
        FreeBlock(Bitmap);
      }
      return Finish(EFI_OUT_OF_RESOURCES);
    }
    H.Bitmap = Bitmap;
    H.BitmapSerial = FindLiveBlock(Bitmap)->Serial;
  }
  H.Image = Image;
  H.ImageSerial = FindLiveBlock(Image)->Serial;
  mHandedOut.push_back(H);

  Image->Width = Setting.Width;
  Image->Height = Setting.Height;
  Image->Image.Bitmap = Bitmap;
  if (Bytes != 0) {
    std::memcpy(Bitmap, Pixels.data(), Bytes);
  }
  *Blt = Image;
  if (Baseline != NULL) {
    *Baseline = Setting.Height / 5;
  }
  R.Image = Image;
  R.Bitmap = Bitmap;
  return Finish(Setting.Status);
}

// ---------------------------------------------------------------------------
// Pointer device
// ---------------------------------------------------------------------------

const char *PointerMemberName(PointerMember Member) {
  switch (Member) {
  case PointerMember::SetZone:
    return "SetZone";
  case PointerMember::HideCursor:
    return "HideCursor";
  case PointerMember::ShowCursor:
    return "ShowCursor";
  case PointerMember::GetPosition:
    return "GetPosition";
  case PointerMember::SetPointerMode:
    return "SetPointerMode";
  case PointerMember::GetState:
    return "GetState";
  case PointerMember::SetRange:
    return "SetRange";
  case PointerMember::SetButtonRects:
    return "SetButtonRects";
  case PointerMember::Forbidden:
    return "Forbidden";
  }
  return "?";
}

PointerDevice::PointerDevice()
    : mHandle(NULL), mScriptNext(0), mX(0), mY(0), mZ(1), mCursorShown(true), mZoneSet(false), mZone{},
      mRangeSet(false), mRange{}, mButtonRectsSet(false), mButtonRects{}, mModeSet(false), mPointerMode(0) {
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

void PointerDevice::Queue(const std::vector<PointerEvent> &Events) {
  mScript.insert(mScript.end(), Events.begin(), Events.end());
}

size_t PointerDevice::PendingEvents() const { return mScript.size() - mScriptNext; }

void PointerDevice::ClearScript() {
  mScript.clear();
  mScriptNext = 0;
}

void PointerDevice::MoveTo(UINT32 X, UINT32 Y) {
  mX = X;
  mY = Y;
}

UINT32 PointerDevice::X() const { return mX; }

UINT32 PointerDevice::Y() const { return mY; }

void PointerDevice::SetZ(UINT32 Z) { mZ = Z; }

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

bool PointerDevice::PointerModeSet(UINT32 *Mode) const {
  if (mModeSet && Mode != NULL) {
    *Mode = mPointerMode;
  }
  return mModeSet;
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
    case PointerMember::SetRange:
      Line += "(" + RectText(R.Left, R.Top, R.Right, R.Bottom) + ")";
      break;
    case PointerMember::SetPointerMode:
      Line += "(" + std::to_string(R.Mode) + ")";
      break;
    case PointerMember::SetButtonRects:
      Line += "(";
      for (int i = 0; i < 3; i++) {
        Line += (i ? ";" : "") + RectText(R.Rects[i].Left, R.Rects[i].Top, R.Rects[i].Right, R.Rects[i].Bottom);
      }
      Line += ")";
      break;
    case PointerMember::Forbidden:
      Line = "Slot" + std::to_string(R.Slot);
      break;
    default:
      break;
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
  *Z = P->mZ;
  R.X = P->mX;
  R.Y = P->mY;
  R.Z = P->mZ;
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
  if (!EFI_ERROR(R.Status)) {
    P->mModeSet = true;
    P->mPointerMode = Mode;
  }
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
