// Press highlight: a pressed key drawn inverted, its face in the highlight
// colour and its legend in the face colour, on the screen and in
// KeyboardImage; a key of several cells is highlighted whole.
#include "conin/ScanCodes.h"
#include "core/OnScreenKeyboardPrivate.h"
#include "render/Render.h"

// TRUE for the cells that never get the press highlight.
STATIC BOOLEAN IsDeclinedKey(const KEY_MAP_ENTRY &Entry) {
  if (Entry.MakeCode == MAKE_CODE_BLANK && Entry.Character == 0) {
    return TRUE;
  }
  // Modifier and lock keys show their own latched and lit looks.
  return Entry.MakeCode == SCAN_CODE_CAPS_LOCK || Entry.MakeCode == SCAN_CODE_LEFT_SHIFT ||
         Entry.MakeCode == SCAN_CODE_CTRL || Entry.MakeCode == SCAN_CODE_ALT;
}

// TRUE when cell Neighbour lies in the table and belongs to the same key.
STATIC BOOLEAN SameKeyAt(const KEY_MAP_ENTRY &Key, UINTN Neighbour, UINTN Count) {
  return Neighbour < Count && mCurrentKeyMap[Neighbour].MakeCode == Key.MakeCode &&
         mCurrentKeyMap[Neighbour].Character == Key.Character;
}

// Gives the pixels of a Width x Height rectangle whose colour is First the
// colour FirstTo, and else those whose colour is Second the colour
// SecondTo (Blue, Green and Red; Reserved stays); every pixel, changed or
// not, also goes into Image (ImageStride pixels per row).
STATIC VOID SwapColours(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, UINTN Width, UINTN Height,
                        EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image, UINTN ImageStride, UINT32 First, UINT32 FirstTo,
                        UINT32 Second, UINT32 SecondTo) {
  for (UINTN Row = 0; Row < Height; Row++, Buffer += Width, Image += ImageStride) {
    for (UINTN Column = 0; Column < Width; Column++) {
      UINT32 Bits = PixelBits(Buffer[Column]);
      // The common pixel, First with a Reserved byte of 0, tested whole.
      if (Bits == First) {
        SetPixelBits(&Buffer[Column], FirstTo);
        SetPixelBits(&Image[Column], FirstTo);
        continue;
      }
      UINT32 Color = Bits & PIXEL_COLOR_BITS;
      if (Color == First) {
        Bits = (Bits & ~PIXEL_COLOR_BITS) | FirstTo;
        SetPixelBits(&Buffer[Column], Bits);
      } else if (Color == Second) {
        Bits = (Bits & ~PIXEL_COLOR_BITS) | SecondTo;
        SetPixelBits(&Buffer[Column], Bits);
      }
      SetPixelBits(&Image[Column], Bits);
    }
  }
}

// Swaps the key colours of a Width x Height rectangle read off the screen:
// face to highlight and legend to face when showing, back when removing.
// Every pixel also goes into Image (ImageStride pixels per row) when it is
// not NULL, in the same pass.
STATIC VOID SwapKeyColours(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, UINTN Width, UINTN Height, BOOLEAN On,
                           EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image, UINTN ImageStride) {
  if (Image == NULL) {
    // Without an image the copy lands on the rectangle itself.
    Image = Buffer;
    ImageStride = Width;
  }
  UINT32 Face = PixelBits(KEY_FACE_COLOR) & PIXEL_COLOR_BITS;
  UINT32 Highlight = PixelBits(KEY_HIGHLIGHT_COLOR) & PIXEL_COLOR_BITS;
  UINT32 Legend = PixelBits(KEY_LEGEND_COLOR) & PIXEL_COLOR_BITS;
  if (On) {
    SwapColours(Buffer, Width, Height, Image, ImageStride, Face, Highlight, Legend, Face);
  } else {
    SwapColours(Buffer, Width, Height, Image, ImageStride, Highlight, Face, Face, Legend);
  }
}

// The body of SetKeyHighlight from the cursor hide on: reads the rectangle,
// swaps and writes it back. A failed read (a rectangle not wholly on the
// screen) draws nothing; a removal finds the rectangle redrawn since the
// highlight (a latch or CapsLock redraw) and only forgets the highlight.
STATIC VOID DrawHighlight(ON_SCREEN_KEYBOARD_PRIVATE *Private, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, UINTN X, UINTN Y,
                          UINTN Width, UINTN Height, BOOLEAN On) {
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = Private->Gop;
  if (EFI_ERROR(Gop->Blt(Gop, Buffer, EfiBltVideoToBltBuffer, X, Y, 0, 0, Width, Height, 0))) {
    return;
  }
  if (!On && !SameColor(Buffer[KEY_FRAME_WIDTH * Width + KEY_FRAME_WIDTH], KEY_HIGHLIGHT_COLOR)) {
    Private->HighlightShown = FALSE;
    return;
  }
  SwapKeyColours(Buffer, Width, Height, On, KeyboardImageBlock(Private, X, Y, Width, Height), Private->KeyboardWidth);
  Gop->Blt(Gop, Buffer, EfiBltBufferToVideo, 0, 0, X, Y, Width, Height, 0);
  Private->HighlightShown = On;
}

// The body of SetKeyHighlight, run at TPL_NOTIFY.
STATIC VOID SetKeyHighlightAtNotify(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN X, UINTN Y, UINTN Width, UINTN Height,
                                    BOOLEAN On) {
  if (X - Private->KeyboardX >= Private->KeyboardWidth || Y - Private->KeyboardY >= Private->KeyboardHeight) {
    return;
  }
  UINTN Count = Private->Columns * Private->Rows;
  if (mCurrentKeyMap == NULL || Private->CellWidth == 0 || Private->CellHeight == 0) {
    return;
  }
  UINTN Column = (Private->HighlightX - Private->KeyboardX) / Private->CellWidth;
  UINTN Row = (Private->HighlightY - Private->KeyboardY) / Private->CellHeight;
  UINTN Index = Row * Private->Columns + Column;
  if (Index >= Count) {
    return;
  }
  const KEY_MAP_ENTRY Key = mCurrentKeyMap[Index];
  if (IsDeclinedKey(Key)) {
    return;
  }

  // Neighbours in table order, across row ends; each test stands alone.
  if (SameKeyAt(Key, Index - 1, Count)) {
    X -= Private->CellWidth;
    Width += Private->CellWidth;
  }
  if (SameKeyAt(Key, Index - 2, Count)) {
    X -= Private->CellWidth;
    Width += Private->CellWidth;
  }
  if (SameKeyAt(Key, Index + 1, Count)) {
    Width += Private->CellWidth;
  }
  if (SameKeyAt(Key, Index + 2, Count)) {
    Width += Private->CellWidth;
  }

  // Too small to have a face inside its frame: nothing to highlight.
  if (Private->Gop == NULL || Width <= KEY_FRAME_WIDTH || Height <= KEY_FRAME_WIDTH) {
    return;
  }
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer = NULL;
  if (EFI_ERROR(gBS->AllocatePool(EfiBootServicesData, Width * Height * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL),
                                  (VOID **)&Buffer)) ||
      Buffer == NULL) {
    return;
  }
  POINTER_DEVICE_PROTOCOL *Pointer = Private->PointerDevice;
  if (Pointer != NULL) {
    Pointer->HideCursor(Pointer);
  }
  DrawHighlight(Private, Buffer, X, Y, Width, Height, On);
  // A hide leaves the cursor hidden; the caller of the hide shows it.
  if (Pointer != NULL && !Private->Hiding) {
    Pointer->ShowCursor(Pointer);
  }
  gBS->FreePool(Buffer);
}

// Shows (On) or removes the press highlight of the key at X, Y; Width and
// Height are one cell's.
VOID SetKeyHighlight(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN X, UINTN Y, UINTN Width, UINTN Height, BOOLEAN On) {
  // The read, swap and write of the rectangle and its copy into
  // KeyboardImage run whole, with no key redraw of a timer in between.
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  SetKeyHighlightAtNotify(Private, X, Y, Width, Height, On);
  gBS->RestoreTPL(OldTpl);
}
