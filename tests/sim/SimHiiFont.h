// The simulated glyph source behind EFI_HII_FONT_PROTOCOL.GetGlyph: per
// character settings (size, status, colours, mask), a request log and the
// pool blocks it hands out.
#pragma once

#include "SimDeviceCommon.h"
#include "SimGlyphPattern.h"

#include <map>
#include <string>
#include <vector>

namespace Sim {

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
  PIXEL Foreground;  // copies of the FONT_DISPLAY_INFO at the call
  PIXEL Background;
  EFI_FONT_INFO_MASK FontInfoMask;
  UINT16 FontSize;
  EFI_HII_FONT_STYLE FontStyle;
  bool BltNullOnEntry;      // *Blt was NULL on entry (false also when Blt itself was NULL)
  UINTN *Baseline;          // Baseline argument
  EFI_STATUS Status;        // returned
  EFI_IMAGE_OUTPUT *Image;  // handed out, NULL when none
  PIXEL *Bitmap;
  EFI_TPL Tpl;
  UINT64 Serial;
  bool OneBlock;  // Bitmap lies in the image's own block
};

class HiiFont {
 public:
  HiiFont();
  ~HiiFont();
  HiiFont(const HiiFont &) = delete;
  HiiFont &operator=(const HiiFont &) = delete;

  EFI_HII_FONT_PROTOCOL *Interface();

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

 private:
  // The protocol first, so that the interface pointer leads back to the device.
  struct Instance {
    EFI_HII_FONT_PROTOCOL Protocol;
    UINT32 Magic;
    HiiFont *Self;
  };
  static HiiFont *FromInterface(const EFI_HII_FONT_PROTOCOL *Interface);
  static EFI_STATUS EFIAPI GetGlyphThunk(const EFI_HII_FONT_PROTOCOL *This, CHAR16 Char,
                                         const EFI_FONT_DISPLAY_INFO *StringInfo, EFI_IMAGE_OUTPUT **Blt,
                                         UINTN *Baseline);
  EFI_STATUS GetGlyph(CHAR16 Char, const EFI_FONT_DISPLAY_INFO *StringInfo, EFI_IMAGE_OUTPUT **Blt, UINTN *Baseline);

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

}  // namespace Sim
