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

// Merges Count pixels of a capture: where the capture shows the pixel of
// Image (Blue, Green and Red), it takes Blue, Green and Red of Saved and
// keeps its Reserved byte. TRUE when any pixel showed something else.
STATIC BOOLEAN MergeRow(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Capture, const EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image,
                        const EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Saved, UINTN Count) {
  BOOLEAN Changed = FALSE;
  for (const EFI_GRAPHICS_OUTPUT_BLT_PIXEL *End = Image + Count; Image != End; Capture++, Image++, Saved++) {
    UINT32 Bits = PixelBits(*Capture);
    if (((Bits ^ PixelBits(*Image)) & PIXEL_COLOR_BITS) == 0) {
      SetPixelBits(Capture, (Bits & ~PIXEL_COLOR_BITS) | (PixelBits(*Saved) & PIXEL_COLOR_BITS));
    } else {
      Changed = TRUE;
    }
  }
  return Changed;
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
    if (First >= PixelCount) {
      break;
    }
    UINTN Count = (Clip.Width < PixelCount - First) ? Clip.Width : PixelCount - First;
    if (MergeRow(&Capture[First], &Image[First], &Saved[First], Count)) {
      Changed = TRUE;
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
