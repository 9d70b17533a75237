// The simulated graphics output.
#include "SimDeviceInternal.h"
#include "SimGraphicsOutput.h"
#include "SimTextOutput.h"

#include <algorithm>
#include <cstring>

namespace Sim {
namespace {

using Internal::Fail;
using Internal::InstallDevice;
using Internal::NextDeviceSerial;
using Internal::RectText;
using Internal::StillInstalled;
using Internal::TakeFault;
using Internal::UninstallDevice;

// Own copies, so that the simulated firmware does not depend on the driver.
EFI_GUID kGraphicsOutputGuid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;
EFI_GUID kSimpleTextOutGuid = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL_GUID;

constexpr UINT32 kGraphicsMagic = 0x47534F50;  // "GSOP"

}  // namespace

std::string BltOperationName(EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation) {
  switch (Operation) {
    case EfiBltVideoFill: return "Fill";
    case EfiBltVideoToBltBuffer: return "VideoToBuffer";
    case EfiBltBufferToVideo: return "BufferToVideo";
    case EfiBltVideoToVideo: return "VideoToVideo";
    default: return std::to_string(static_cast<int>(Operation));
  }
}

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
    : mFrameWidth(0),
      mFrameHeight(0),
      mFrameStride(0),
      mHandle(NULL),
      mBltFaultSkip(0),
      mBltFaultTimes(0),
      mBltFaultStatus(EFI_SUCCESS),
      mBltHook(NULL) {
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

size_t GraphicsOutput::CountPixels(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height, PIXEL Color, bool CompareReserved) {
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

void GraphicsOutput::SetBltHook(void (*Hook)()) { mBltHook = Hook; }

void GraphicsOutput::FailNthBlt(unsigned Nth, EFI_STATUS Status, unsigned Times) {
  mBltFaultSkip = Nth > 0 ? Nth - 1 : 0;
  mBltFaultTimes = Times;
  mBltFaultStatus = Status;
}

// EFI_GRAPHICS_OUTPUT_PROTOCOL.QueryMode
EFI_STATUS EFIAPI GraphicsOutput::QueryModeThunk(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, UINT32 ModeNumber,
                                                 UINTN *SizeOfInfo, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION **Info) {
  GraphicsOutput *Self = FromInterface(This);
  if (Self == NULL) {
    Fail("graphics output QueryMode called with a foreign This");
    return EFI_INVALID_PARAMETER;
  }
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
EFI_STATUS EFIAPI GraphicsOutput::BltThunk(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *BltBuffer,
                                           EFI_GRAPHICS_OUTPUT_BLT_OPERATION BltOperation, UINTN SourceX, UINTN SourceY,
                                           UINTN DestinationX, UINTN DestinationY, UINTN Width, UINTN Height,
                                           UINTN Delta) {
  GraphicsOutput *Self = FromInterface(This);
  if (Self == NULL) {
    Fail("graphics output Blt called with a foreign This");
    return EFI_INVALID_PARAMETER;
  }
  if (Self->mBltHook != NULL) {
    Self->mBltHook();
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
        std::memcpy(Bytes + (DestinationY + Row) * Stride + DestinationX * sizeof(PIXEL),
                    Screen(SourceX, SourceY + Row), RowBytes);
      }
      break;
    case EfiBltBufferToVideo:
      for (UINTN Row = 0; Row < Height; Row++) {
        std::memcpy(Screen(DestinationX, DestinationY + Row),
                    Bytes + (SourceY + Row) * Stride + SourceX * sizeof(PIXEL), RowBytes);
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

}  // namespace Sim
