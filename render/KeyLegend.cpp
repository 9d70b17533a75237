// Key legends from the firmware font: the legend picture of a key with a
// Character, and both cases of each letter kept in the letter records so
// that Shift and CapsLock redraws need no font request.
#include "conin/ScanCodes.h"
#include "core/OnScreenKeyboardPrivate.h"
#include "render/Render.h"

// From an upper-case letter to its lower-case one.
#define LOWER_CASE_OFFSET 0x20u

// Builds the display settings shared by every legend request. The legend
// font policy asks for any font when one of its first WordCount words is 0.
STATIC BOOLEAN BuildFontDisplayInfo(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  EFI_FONT_DISPLAY_INFO *Info = NULL;
  if (EFI_ERROR(gBS->AllocatePool(EfiBootServicesData, sizeof(EFI_FONT_DISPLAY_INFO), (VOID **)&Info)) ||
      Info == NULL) {
    return FALSE;
  }
  // No stale byte may reach the glyph lookup.
  gBS->SetMem(Info, sizeof(EFI_FONT_DISPLAY_INFO), 0);
  Info->ForegroundColor = KEY_LEGEND_COLOR;
  Info->BackgroundColor = KEY_FACE_COLOR;
  Info->FontInfoMask = EFI_FONT_INFO_SYS_FONT | EFI_FONT_INFO_SYS_SIZE;

  VOID *Policy = NULL;
  if (!EFI_ERROR(gBS->LocateProtocol(&gLegendFontPolicyGuid, NULL, &Policy)) && Policy != NULL) {
    // Read as data: the words run on past WordCount when it is above 10.
    const UINT16 *Words = static_cast<const UINT16 *>(Policy);
    UINT16 WordCount = static_cast<const LEGEND_FONT_POLICY *>(Policy)->WordCount;
    for (UINTN Index = 0; Index < WordCount; Index++) {
      if (Words[Index] == 0) {
        Info->ForegroundColor = KEY_LEGEND_COLOR;
        Info->BackgroundColor = KEY_FACE_COLOR;
        Info->FontInfoMask = EFI_FONT_INFO_ANY_FONT | EFI_FONT_INFO_ANY_STYLE;
        Info->FontInfo.FontSize = 0;
      }
    }
  }
  Private->FontDisplayInfo = Info;
  return TRUE;
}

// Composes the legend of Character in Legend, a LegendWidth x LegendHeight
// picture: frame, face and the glyph's foreground pixels, centred. FALSE,
// and Legend untouched, when no glyph was delivered.
STATIC BOOLEAN ComposeGlyph(ON_SCREEN_KEYBOARD_PRIVATE *Private, CHAR16 Character,
                            EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Legend) {
  UINTN Width = Private->LegendWidth;
  UINTN Height = Private->LegendHeight;
  EFI_IMAGE_OUTPUT *Image = NULL;
  EFI_STATUS Status = Private->HiiFont->GetGlyph(Private->HiiFont, Character, Private->FontDisplayInfo, &Image, NULL);
  if (EFI_ERROR(Status) || Image == NULL) {
    return FALSE;
  }
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Bitmap = Image->Image.Bitmap;
  // An image without pixels is no glyph: the stored picture is better than
  // an empty face.
  BOOLEAN Delivered = Bitmap != NULL && Image->Width != 0 && Image->Height != 0;
  if (Delivered) {
    PaintKeyFrame(Legend, Width, Height, KEY_FACE_COLOR);
  }
  if (Delivered && Image->Width <= Width && Image->Height <= Height) {
    UINTN GlyphWidth = Image->Width;
    UINTN GlyphHeight = Image->Height;
    UINTN Top = (Height - GlyphHeight) / 2;
    UINTN Left = (Width - GlyphWidth) / 2;
    UINT32 Foreground = PixelBits(Private->FontDisplayInfo->ForegroundColor) & PIXEL_COLOR_BITS;
    const EFI_GRAPHICS_OUTPUT_BLT_PIXEL *From = Bitmap;
    const EFI_GRAPHICS_OUTPUT_BLT_PIXEL *End = &Bitmap[GlyphWidth * GlyphHeight];
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL *To = &Legend[Top * Width + Left];
    for (; From != End; From += GlyphWidth, To += Width) {
      for (UINTN Column = 0; Column < GlyphWidth; Column++) {
        // Foreground pixels only, their Blue, Green and Red; Reserved stays.
        UINT32 Color = PixelBits(From[Column]) & PIXEL_COLOR_BITS;
        if (Color == Foreground) {
          SetPixelBits(&To[Column], Color | (PixelBits(To[Column]) & ~PIXEL_COLOR_BITS));
        }
      }
    }
  }
  // A font service may hand out the image and its pixels in one pool block,
  // the pixels right after the header; two blocks can never lie that close.
  if (Bitmap != NULL && Bitmap != reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL *>(Image + 1)) {
    gBS->FreePool(Bitmap);
  }
  gBS->FreePool(Image);
  return Delivered;
}

// Makes the legend picture of cell KeyIndex. TRUE: the picture is in
// LegendBuffer, or for a letter in the record LetterKeys[mLetterKeyCount - 1],
// composed there directly. FALSE: the cell is drawn with its stored picture.
BOOLEAN ComposeKeyLegend(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINT8 KeyIndex, UINTN X, UINTN Y) {
  if (Private->LegendWidth <= 2 * KEY_FRAME_WIDTH || Private->LegendHeight <= 2 * KEY_FRAME_WIDTH ||
      mCurrentKeyMap == NULL || KeyIndex >= Private->Columns * Private->Rows) {
    return FALSE;
  }
  const KEY_MAP_ENTRY *Entry = &mCurrentKeyMap[KeyIndex];
  if (Entry->Character == 0 || Private->HiiFont == NULL) {
    return FALSE;
  }
  if (Private->FontDisplayInfo == NULL && !BuildFontDisplayInfo(Private)) {
    return FALSE;
  }
  UINTN LegendBytes = (UINTN)Private->LegendWidth * Private->LegendHeight * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  AllocateIfMissing((VOID **)&Private->LegendBuffer, LegendBytes);
  if (Private->LegendBuffer == NULL) {
    return FALSE;
  }

  BOOLEAN Letter = IsLetterScanCode(Entry->MakeCode);
  LETTER_KEY_RECORD *Record = NULL;
  if (Letter) {
    // No record past the last one is written; such a cell keeps its picture.
    if (mLetterKeyCount >= LETTER_KEY_COUNT) {
      return FALSE;
    }
    Record = &Private->LetterKeys[mLetterKeyCount];
    if (Record->UpperImage == NULL || Record->LowerImage == NULL) {
      return FALSE;
    }
  }

  if (!Letter) {
    return ComposeGlyph(Private, (CHAR16)Entry->Character, Private->LegendBuffer);
  }
  if (!ComposeGlyph(Private, (CHAR16)Entry->Character, Record->UpperImage)) {
    return FALSE;
  }
  Record->X = X;
  Record->Y = Y;
  Record->Index = KeyIndex;
  if (!ComposeGlyph(Private, (CHAR16)(Entry->Character + LOWER_CASE_OFFSET), Record->LowerImage)) {
    return FALSE;
  }
  mLetterKeyCount++;
  return TRUE;
}
