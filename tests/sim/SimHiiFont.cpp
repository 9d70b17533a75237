// The simulated glyph source.
#include "SimDeviceInternal.h"
#include "SimHiiFont.h"

#include <cstring>

namespace Sim {
namespace {

using Internal::Fail;
using Internal::InstallDevice;
using Internal::NextDeviceSerial;
using Internal::StillInstalled;
using Internal::UninstallDevice;

// Own copy, so that the simulated firmware does not depend on the driver.
EFI_GUID kHiiFontGuid = EFI_HII_FONT_PROTOCOL_GUID;

constexpr UINT32 kFontMagic = 0x46484949;  // "FHII"

// What GetGlyph answers when the request leaves the colours to the system.
constexpr PIXEL kSystemForeground = {0xAA, 0xAA, 0xAA, 0x00};
constexpr PIXEL kSystemBackground = {0x00, 0x00, 0x00, 0x00};

}  // namespace

// Only GetGlyph gets a function; the other protocol entries stay NULL from the memset. Self holds
// this object's address, so the object must stay where it was built, which the deleted copy
// operations enforce.
HiiFont::HiiFont() : mHandle(NULL), mOneBlock(false) {
  std::memset(&mInstance, 0, sizeof(mInstance));
  mInstance.Protocol.GetGlyph = GetGlyphThunk;
  mInstance.Magic = kFontMagic;
  mInstance.Self = this;
}

// The database holds a pointer into this object, so the interface has to leave it before the
// memory goes. The check skips the uninstall when the interface is no longer on mHandle.
HiiFont::~HiiFont() {
  if (StillInstalled(mHandle, &kHiiFontGuid, &mInstance.Protocol)) {
    UninstallProtocol(mHandle, &kHiiFontGuid, &mInstance.Protocol);
  }
  mInstance.Magic = 0;
}

EFI_HII_FONT_PROTOCOL *HiiFont::Interface() { return &mInstance.Protocol; }

// The cast relies on Protocol being the first member of Instance; moving it would make Magic and
// Self read from the wrong offsets.
HiiFont *HiiFont::FromInterface(const EFI_HII_FONT_PROTOCOL *Interface) {
  if (Interface == NULL) {
    return NULL;
  }
  const Instance *I = reinterpret_cast<const Instance *>(Interface);
  return I->Magic == kFontMagic ? I->Self : NULL;
}

EFI_HANDLE HiiFont::Install(EFI_HANDLE Handle) {
  // The parameter hides the method of the same name, hence this->Handle(), which gives the handle
  // still in use or NULL.
  mHandle = InstallDevice("glyph source", this->Handle(), Handle, &kHiiFontGuid, &mInstance.Protocol);
  return mHandle;
}

EFI_STATUS HiiFont::Uninstall() { return UninstallDevice(&mHandle, &kHiiFontGuid, &mInstance.Protocol); }

// Asks the database on each call instead of relying on mHandle, so a removal made elsewhere shows
// up as NULL.
EFI_HANDLE HiiFont::Handle() const {
  return StillInstalled(mHandle, &kHiiFontGuid, const_cast<EFI_HII_FONT_PROTOCOL *>(&mInstance.Protocol)) ? mHandle
                                                                                                          : NULL;
}

void HiiFont::SetGlyph(CHAR16 Char, const GlyphSetting &Setting) { mSettings[Char] = Setting; }

// Starts from the setting in force, so status and colours survive. The result becomes Char's own
// entry, and a later SetDefault no longer reaches it.
void HiiFont::SetGlyphSize(CHAR16 Char, UINT16 Width, UINT16 Height) {
  GlyphSetting Setting = SettingFor(Char);
  Setting.Width = Width;
  Setting.Height = Height;
  // A mask fits one size only; emptied, it makes ExpectedBitmap draw GlyphPattern at the new size.
  Setting.Mask.clear();
  mSettings[Char] = Setting;
}

// Keeps size, colours and mask. With a warning status GetGlyph still delivers the image, since it
// holds one back only for errors or NoImage.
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

// Leaves the one-block mode, the request log and the record of handed-out images as they are.
void HiiFont::ClearGlyphSettings() {
  mSettings.clear();
  mDefault = GlyphSetting();
}

void HiiFont::SetSingleBlockImages(bool OneBlock) { mOneBlock = OneBlock; }

// GetGlyph fills its images through this same method, so expected and delivered pixels agree.
// Status and NoImage play no part here.
std::vector<PIXEL> HiiFont::ExpectedBitmap(CHAR16 Char, PIXEL Foreground, PIXEL Background) const {
  GlyphSetting Setting = SettingFor(Char);
  // The cast widens before multiplying; two UINT16 values would otherwise multiply as int, which
  // 65535 x 65535 overflows.
  size_t Count = static_cast<size_t>(Setting.Width) * Setting.Height;
  std::vector<UINT8> Mask =
      Setting.Mask.size() == Count ? Setting.Mask : GlyphPattern(Char, Setting.Width, Setting.Height);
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

// An image counts once while either of its blocks is live: with the header freed and the bitmap
// kept, it still adds 1. The serial must match too, because the pool may reuse an address for an
// unrelated block.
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
  // Captures R by reference, so fields set later still reach the log. Each return below goes
  // through it, giving one entry per call, failed ones included.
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
  // *Blt stays NULL and Baseline is not written on this path, even when NoImage comes with a
  // success status.
  if (EFI_ERROR(Setting.Status) || Setting.NoImage) {
    return Finish(Setting.Status);
  }

  PIXEL Fore = kSystemForeground;
  PIXEL Back = kSystemBackground;
  // Each colour is chosen separately: with only the SYS_FORE bit set, the foreground is the system
  // grey and the background is the caller's. The log keeps the colours as passed, not the ones
  // chosen here.
  if (StringInfo != NULL && (StringInfo->FontInfoMask & EFI_FONT_INFO_SYS_FORE_COLOR) == 0) {
    Fore = StringInfo->ForegroundColor;
  }
  if (StringInfo != NULL && (StringInfo->FontInfoMask & EFI_FONT_INFO_SYS_BACK_COLOR) == 0) {
    Back = StringInfo->BackgroundColor;
  }
  size_t Count = static_cast<size_t>(Setting.Width) * Setting.Height;
  if (!Setting.Mask.empty() && Setting.Mask.size() != Count) {
    Fail("glyph mask of " + std::to_string(Setting.Mask.size()) + " entries for a " + std::to_string(Setting.Width) +
         "x" + std::to_string(Setting.Height) + " glyph");
  }
  std::vector<PIXEL> Pixels = ExpectedBitmap(Char, Fore, Back);
  size_t Bytes = Count * sizeof(PIXEL);

  HandedOut H{};
  EFI_IMAGE_OUTPUT *Image;
  PIXEL *Bitmap;
  // A default 8x19 glyph has 152 pixels, 608 bytes. In one-block mode they follow the header in
  // the same allocation, so freeing Image releases both and Bitmap must not be freed by itself.
  if (mOneBlock) {
    Image = static_cast<EFI_IMAGE_OUTPUT *>(AllocateBlock(sizeof(EFI_IMAGE_OUTPUT) + Bytes));
    if (Image == NULL) {
      return Finish(EFI_OUT_OF_RESOURCES);
    }
    Bitmap = reinterpret_cast<PIXEL *>(Image + 1);
  } else {
    Image = static_cast<EFI_IMAGE_OUTPUT *>(AllocateBlock(sizeof(EFI_IMAGE_OUTPUT)));
    Bitmap = static_cast<PIXEL *>(AllocateBlock(Bytes));
    // Both allocations are tried before the check, so either may have succeeded alone and has to
    // be given back.
    if (Image == NULL || Bitmap == NULL) {
      if (Image != NULL) {
        FreeBlock(Image);
      }
      if (Bitmap != NULL) {
        FreeBlock(Bitmap);
      }
      return Finish(EFI_OUT_OF_RESOURCES);
    }
    // Set for separate blocks only; in one-block mode it stays NULL and OutstandingImages goes by
    // the header alone.
    H.Bitmap = Bitmap;
    H.BitmapSerial = FindLiveBlock(Bitmap)->Serial;
  }
  H.Image = Image;
  H.ImageSerial = FindLiveBlock(Image)->Serial;
  mHandedOut.push_back(H);

  Image->Width = Setting.Width;
  Image->Height = Setting.Height;
  Image->Image.Bitmap = Bitmap;
  // A glyph of zero width or height still delivers an image header, with no pixels to copy.
  if (Bytes != 0) {
    std::memcpy(Bitmap, Pixels.data(), Bytes);
  }
  *Blt = Image;
  // Baseline is optional. The integer division gives 3 for a height of 19.
  if (Baseline != NULL) {
    *Baseline = Setting.Height / 5;
  }
  R.Image = Image;
  R.Bitmap = Bitmap;
  // Not necessarily EFI_SUCCESS: a warning set for the character is returned together with its
  // image.
  return Finish(Setting.Status);
}

}  // namespace Sim
