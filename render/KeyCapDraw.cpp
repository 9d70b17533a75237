// Key cell drawing: one cell composed in CellBuffer from the key colours and
// the centre of its picture, written to the screen and to KeyboardImage; the
// double-width Enter; the joined pieces of long Space and Backspace keys.
#include "conin/ScanCodes.h"
#include "core/OnScreenKeyboardPrivate.h"
#include "render/Render.h"
#include "render/pictures/KeyPictures.h"

// Width of the margin of a stored picture that is never drawn.
#define PICTURE_MARGIN_WIDTH 4u

// Paints Count pixels from Pixel on with the four bytes of Bits.
STATIC VOID FillPixels(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixel, UINTN Count, UINT32 Bits) {
  for (EFI_GRAPHICS_OUTPUT_BLT_PIXEL *End = Pixel + Count; Pixel != End; Pixel++) {
    SetPixelBits(Pixel, Bits);
  }
}

// Copies Blue, Green and Red of Count pixels from From to To, whose Reserved
// bytes become those of Reserved.
STATIC VOID CopyPixelColors(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *To, const KEY_CAP_IMAGE *From, UINTN Count,
                            UINT32 Reserved) {
  for (EFI_GRAPHICS_OUTPUT_BLT_PIXEL *End = To + Count; To != End; To++, From++) {
    SetPixelBits(To, (PixelBits(*From) & PIXEL_COLOR_BITS) | Reserved);
  }
}

// Paints one frame column's width of pixels in the border colour.
STATIC VOID FillFrameColumns(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixel, UINT32 BorderBits) {
  for (UINTN Index = 0; Index < KEY_FRAME_WIDTH; Index++) {
    SetPixelBits(&Pixel[Index], BorderBits);
  }
}

// Composes a Width x Height key picture: the frame in the border colour and
// Face inside it (all four bytes), and, when Source is given, a CentreWidth
// x CentreHeight block of Source (SourceStride pixels per row) centred over
// them (Blue, Green and Red only; the painted Reserved byte stays). A centre
// that lies inside the face is composed in the same pass as the face, each
// pixel written once; any other is copied over the painted picture.
STATIC VOID ComposeKeyPicture(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, UINTN Width, UINTN Height,
                              const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Face, const KEY_CAP_IMAGE *Source,
                              UINTN SourceStride, UINTN CentreWidth, UINTN CentreHeight) {
  UINT32 BorderBits = PixelBits(KEY_BORDER_COLOR);
  UINT32 FaceBits = PixelBits(Face);
  UINT32 FaceReserved = FaceBits & ~PIXEL_COLOR_BITS;
  UINTN Left = (Width - CentreWidth) / 2;
  UINTN Top = (Height - CentreHeight) / 2;
  UINTN FaceRight = Width - KEY_FRAME_WIDTH;
  UINTN FaceBottom = Height - KEY_FRAME_WIDTH;
  BOOLEAN CentreInFace = Source != NULL && Left >= KEY_FRAME_WIDTH && Top >= KEY_FRAME_WIDTH &&
                         CentreWidth <= FaceRight - Left && CentreHeight <= FaceBottom - Top;
  for (UINTN Row = 0; Row < Height; Row++) {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixels = &Buffer[Row * Width];
    if (Row < KEY_FRAME_WIDTH || Row >= FaceBottom) {
      FillPixels(Pixels, Width, BorderBits);
      continue;
    }
    FillFrameColumns(Pixels, BorderBits);
    if (CentreInFace && Row >= Top && Row - Top < CentreHeight) {
      FillPixels(&Pixels[KEY_FRAME_WIDTH], Left - KEY_FRAME_WIDTH, FaceBits);
      CopyPixelColors(&Pixels[Left], &Source[(Row - Top) * SourceStride], CentreWidth, FaceReserved);
      FillPixels(&Pixels[Left + CentreWidth], FaceRight - Left - CentreWidth, FaceBits);
    } else {
      FillPixels(&Pixels[KEY_FRAME_WIDTH], FaceRight - KEY_FRAME_WIDTH, FaceBits);
    }
    FillFrameColumns(&Pixels[FaceRight], BorderBits);
  }
  if (Source == NULL || CentreInFace) {
    return;
  }
  // A centre reaching into the frame or past the picture.
  for (UINTN Row = 0; Row < CentreHeight && Top + Row < Height; Row++) {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL *To = &Buffer[(Top + Row) * Width + Left];
    const KEY_CAP_IMAGE *From = &Source[Row * SourceStride];
    for (UINTN Column = 0; Column < CentreWidth && Left + Column < Width; Column++) {
      SetPixelBits(&To[Column], (PixelBits(From[Column]) & PIXEL_COLOR_BITS) |
                                    (PixelBits(To[Column]) & ~PIXEL_COLOR_BITS));
    }
  }
}

// Paints a Width x Height picture as an empty key: the frame in the border
// colour and everything inside it in Face; all four bytes.
VOID PaintKeyFrame(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, UINTN Width, UINTN Height,
                   const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Face) {
  ComposeKeyPicture(Buffer, Width, Height, Face, NULL, 0, 0, 0);
}

// Paints Blue, Green and Red of a rectangle; Reserved stays.
STATIC VOID PaintBlock(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, UINTN Stride, UINTN X, UINTN Y, UINTN Width,
                       UINTN Height, const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Color) {
  for (UINTN Row = 0; Row < Height; Row++) {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixel = &Buffer[(Y + Row) * Stride + X];
    for (UINTN Column = 0; Column < Width; Column++) {
      Pixel[Column].Blue = Color.Blue;
      Pixel[Column].Green = Color.Green;
      Pixel[Column].Red = Color.Red;
    }
  }
}

// Builds the 64x38 double-width Enter: frame, face and the Enter legend.
STATIC VOID BuildWideEnterKey(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  ComposeKeyPicture(Private->WideKeyBuffer, 2 * Private->CellWidth, Private->CellHeight, KEY_FACE_COLOR,
                    mEnterLegendImage, ENTER_LEGEND_WIDTH, ENTER_LEGEND_WIDTH, ENTER_LEGEND_HEIGHT);
}

// Composes the cell in CellBuffer: frame, Face, and the picture's centre
// (all but a 4-pixel margin) in the middle. FALSE, and nothing composed,
// when the picture cannot have a centre that fits the cell.
STATIC BOOLEAN ComposeCell(ON_SCREEN_KEYBOARD_PRIVATE *Private, const KEY_CAP_IMAGE *Picture, UINTN PictureWidth,
                           UINTN PictureHeight, const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Face) {
  UINTN Margin = 2 * PICTURE_MARGIN_WIDTH;
  if (PictureWidth < Margin || PictureHeight < Margin || PictureWidth - Margin > Private->CellWidth ||
      PictureHeight - Margin > Private->CellHeight) {
    return FALSE;
  }
  ComposeKeyPicture(Private->CellBuffer, Private->CellWidth, Private->CellHeight, Face,
                    &Picture[PICTURE_MARGIN_WIDTH * PictureWidth + PICTURE_MARGIN_WIDTH], PictureWidth,
                    PictureWidth - Margin, PictureHeight - Margin);
  return TRUE;
}

// The cell's frame columns on each side where the piece picture runs on
// into its neighbour take the face colour.
STATIC VOID JoinPieces(ON_SCREEN_KEYBOARD_PRIVATE *Private, const KEY_CAP_IMAGE *Picture, UINTN PictureWidth) {
  UINTN CellWidth = Private->CellWidth;
  UINTN FaceHeight = Private->CellHeight - 2 * KEY_FRAME_WIDTH;
  const KEY_CAP_IMAGE *TestRow = &Picture[PICTURE_MARGIN_WIDTH * PictureWidth];
  if (SameColor(TestRow[PictureWidth - 2], KEY_FACE_COLOR)) {
    PaintBlock(Private->CellBuffer, CellWidth, CellWidth - KEY_FRAME_WIDTH, KEY_FRAME_WIDTH, KEY_FRAME_WIDTH,
               FaceHeight, KEY_FACE_COLOR);
  }
  if (SameColor(TestRow[0], KEY_FACE_COLOR)) {
    PaintBlock(Private->CellBuffer, CellWidth, 0, KEY_FRAME_WIDTH, KEY_FRAME_WIDTH, FaceHeight, KEY_FACE_COLOR);
  }
}

// TRUE when cell KeyIndex is one half of a two-cell Enter.
STATIC BOOLEAN IsWideEnterCell(UINTN KeyIndex, UINTN Count) {
  if (mCurrentKeyMap[KeyIndex].MakeCode != SCAN_CODE_ENTER) {
    return FALSE;
  }
  if (KeyIndex + 1 < Count && mCurrentKeyMap[KeyIndex + 1].MakeCode == SCAN_CODE_ENTER) {
    return TRUE;
  }
  return KeyIndex > 0 && mCurrentKeyMap[KeyIndex - 1].MakeCode == SCAN_CODE_ENTER;
}

// The body of DrawKeyCap, for a caller that already runs at TPL_NOTIFY.
VOID DrawKeyCapAtNotify(ON_SCREEN_KEYBOARD_PRIVATE *Private, const KEY_CAP_IMAGE *Picture, UINTN X, UINTN Y,
                        UINTN KeyIndex, BOOLEAN Pressed) {
  UINTN CellWidth = Private->CellWidth;
  UINTN CellHeight = Private->CellHeight;
  UINTN Count = Private->Columns * Private->Rows;
  if (CellWidth < KEY_CELL_WIDTH || CellHeight < KEY_CELL_HEIGHT || mCurrentKeyMap == NULL || KeyIndex >= Count) {
    return;
  }
  // Read once, as in every drawing call.
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = Private->Gop;
  const KEY_MAP_ENTRY *Entry = &mCurrentKeyMap[KeyIndex];
  UINTN PictureWidth = KEY_PICTURE_WIDTH;
  UINTN PictureHeight = KEY_PICTURE_HEIGHT;
  if (Entry->Character != 0) {
    PictureWidth = Private->LegendWidth;
    PictureHeight = Private->LegendHeight;
  }

  UINTN CellBytes = CellWidth * CellHeight * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  AllocateIfMissing((VOID **)&Private->CellBuffer, CellBytes);
  if (Private->WideKeyBuffer == NULL) {
    AllocateIfMissing((VOID **)&Private->WideKeyBuffer, 2 * CellBytes);
    if (Private->WideKeyBuffer != NULL) {
      BuildWideEnterKey(Private);
    }
  }
  if (Private->CellBuffer == NULL || Private->WideKeyBuffer == NULL) {
    return;
  }

  if (IsWideEnterCell(KeyIndex, Count)) {
    if (mEnterDrawState == 1) {
      BltScreenBlock(Private, Gop, Private->WideKeyBuffer, EfiBltBufferToVideo, X, Y, 2 * CellWidth, CellHeight);
      UpdateKeyboardImage(Private, X, Y, 2 * CellWidth, CellHeight, Private->WideKeyBuffer);
      mEnterDrawState = 2;
      return;
    }
    if (mEnterDrawState == 2) {
      // The wide picture of the pair's first cell already covers this one.
      return;
    }
  }

  BOOLEAN Blank = !Pressed && Entry->MakeCode == MAKE_CODE_BLANK && Entry->Character == 0;
  if (!Blank && Picture == NULL) {
    return;
  }
  if (Blank) {
    FillPixels(Private->CellBuffer, CellWidth * CellHeight, PixelBits(KEY_BORDER_COLOR));
  } else {
    if (!ComposeCell(Private, Picture, PictureWidth, PictureHeight, Pressed ? KEY_LEGEND_COLOR : KEY_FACE_COLOR)) {
      return;
    }
    if (!Pressed && (Entry->MakeCode == SCAN_CODE_BACKSPACE || Entry->MakeCode == SCAN_CODE_SPACE)) {
      JoinPieces(Private, Picture, PictureWidth);
    }
  }
  BltScreenBlock(Private, Gop, Private->CellBuffer, EfiBltBufferToVideo, X, Y, CellWidth, CellHeight);
  UpdateKeyboardImage(Private, X, Y, CellWidth, CellHeight, Private->CellBuffer);
}

// Draws one key cell of the shown layout at screen position X, Y.
VOID DrawKeyCap(ON_SCREEN_KEYBOARD_PRIVATE *Private, const KEY_CAP_IMAGE *Picture, UINTN X, UINTN Y, UINTN KeyIndex,
                BOOLEAN Pressed) {
  // Timer-driven redraws share CellBuffer: one cell is composed and written
  // without another drawing call in between.
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  DrawKeyCapAtNotify(Private, Picture, X, Y, KeyIndex, Pressed);
  gBS->RestoreTPL(OldTpl);
}

// Copies a block drawn at screen position X, Y into KeyboardImage, when it
// lies wholly inside the keyboard rectangle.
VOID UpdateKeyboardImage(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN X, UINTN Y, UINTN Width, UINTN Height,
                         EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Block) {
  if (Block == NULL || Private->KeyboardImage == NULL) {
    return;
  }
  // Offsets taken modulo 2^32 like every coordinate, and compared so that no
  // sum can wrap: a block before the keyboard gets a huge offset. A keyboard
  // reaching past the left or top screen edge starts at a wrapped position,
  // and its cells from screen column or row 0 on are still inside it.
  UINTN OffsetX = X - Private->KeyboardX;
  UINTN OffsetY = Y - Private->KeyboardY;
  if (OffsetX > Private->KeyboardWidth || Width > Private->KeyboardWidth - OffsetX ||
      OffsetY > Private->KeyboardHeight || Height > Private->KeyboardHeight - OffsetY) {
    return;
  }
  // Pixel by pixel: a CopyMem per row would cost one Boot Services call for
  // each of a cell's rows.
  for (UINTN Row = 0; Row < Height; Row++) {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL *To = &Private->KeyboardImage[(OffsetY + Row) * Private->KeyboardWidth + OffsetX];
    const EFI_GRAPHICS_OUTPUT_BLT_PIXEL *From = &Block[Row * Width];
    for (UINTN Column = 0; Column < Width; Column++) {
      To[Column] = From[Column];
    }
  }
}
