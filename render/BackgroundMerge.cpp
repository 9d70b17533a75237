// Background merge: folds what other software drew over the shown keyboard
// into the saved background, so that the next hide leaves it on the screen.
#include "core/OnScreenKeyboardPrivate.h"
#include "render/Render.h"

// Copies pixels [First, First + Count) of ScreenCapture over SavedBackground.
STATIC VOID CopyMergedPixels(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN First, UINTN Count) {
  if (Count != 0) {
    gBS->CopyMem(&Private->SavedBackground[First], &Private->ScreenCapture[First],
                 Count * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL));
  }
}

// Merges the fresh capture in ScreenCapture with SavedBackground over the
// first ByteCount bytes: where the screen still shows the keyboard as drawn
// the old background stays, elsewhere the screen's pixel is taken. Only the
// part of the keyboard that is on the screen was captured, so only that part
// is merged. TRUE when anything but the keyboard showed there.
BOOLEAN MergeSavedBackground(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN ByteCount) {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Capture = Private->ScreenCapture;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image = Private->KeyboardImage;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Saved = Private->SavedBackground;
  if (Capture == NULL || Image == NULL || Saved == NULL || ByteCount == 0) {
    return FALSE;
  }
  UINTN Width = Private->KeyboardWidth;
  UINTN Height = Private->KeyboardHeight;
  SCREEN_CLIP Clip;
  if (!ClipToScreen(Private, Private->Gop, Private->KeyboardX, Private->KeyboardY, Width, Height, &Clip)) {
    return FALSE;
  }
  // Never past the buffers, whatever the caller asks for.
  UINTN PixelCount = ByteCount / sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  if (PixelCount > Width * Height) {
    PixelCount = Width * Height;
  }

  BOOLEAN Changed = FALSE;
  for (UINTN Row = 0; Row < Clip.Height; Row++) {
    UINTN First = (Clip.SourceY + Row) * Width + Clip.SourceX;
    for (UINTN Column = 0; Column < Clip.Width && First + Column < PixelCount; Column++) {
      EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixel = &Capture[First + Column];
      if (SameColor(*Pixel, Image[First + Column])) {
        Pixel->Blue = Saved[First + Column].Blue;
        Pixel->Green = Saved[First + Column].Green;
        Pixel->Red = Saved[First + Column].Red;
      } else {
        Changed = TRUE;
      }
    }
  }

  if (Clip.Width == Width) {
    // Whole rows: one contiguous block.
    UINTN First = Clip.SourceY * Width;
    UINTN Last = First + Clip.Height * Width;
    if (Last > PixelCount) {
      Last = PixelCount;
    }
    if (First < Last) {
      CopyMergedPixels(Private, First, Last - First);
    }
  } else {
    for (UINTN Row = 0; Row < Clip.Height; Row++) {
      UINTN First = (Clip.SourceY + Row) * Width + Clip.SourceX;
      if (First >= PixelCount) {
        break;
      }
      UINTN Count = (Clip.Width < PixelCount - First) ? Clip.Width : PixelCount - First;
      CopyMergedPixels(Private, First, Count);
    }
  }
  return Changed;
}
