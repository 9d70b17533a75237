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
  for (UINTN Index = 0; Index < Count; Index++) {
    SetPixelBits(&Pixel[Index], Bits);
  }
}

// Paints Count pixels from Pixel on and as many from Copy on with the four
// bytes of Bits.
STATIC VOID FillPixelPairs(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixel, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Copy, UINTN Count,
                           UINT32 Bits) {
  for (UINTN Index = 0; Index < Count; Index++) {
    SetPixelBits(&Pixel[Index], Bits);
    SetPixelBits(&Copy[Index], Bits);
  }
}

// Writes Blue, Green and Red of Count pixels of Source, with a Reserved byte
// of 0, to as many pixels from Pixel on and from Copy on.
STATIC VOID CopyColorPairs(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixel, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Copy,
                           const KEY_CAP_IMAGE *Source, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) {
    UINT32 Bits = PixelBits(Source[Index]) & PIXEL_COLOR_BITS;
    SetPixelBits(&Pixel[Index], Bits);
    SetPixelBits(&Copy[Index], Bits);
  }
}

// Writes one Width-pixel row of a key picture, and the same into Copy:
// Edge over the frame columns at both ends and Inside between them.
STATIC VOID PaintKeyRow(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Row, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Copy, UINTN Width,
                        UINT32 Edge, UINT32 Inside) {
  UINTN Right = Width - KEY_FRAME_WIDTH;
  FillPixelPairs(Row, Copy, KEY_FRAME_WIDTH, Edge);
  FillPixelPairs(&Row[KEY_FRAME_WIDTH], &Copy[KEY_FRAME_WIDTH], Right - KEY_FRAME_WIDTH, Inside);
  FillPixelPairs(&Row[Right], &Copy[Right], KEY_FRAME_WIDTH, Edge);
}

// Writes the Rows rows of a key picture (Width pixels per row) that hold its
// centre, whose CentreWidth x Rows pixels lie a picture margin from each
// side, and the same into Copy (CopyStride pixels per row): Edge over the
// frame columns, Inside up to the margins, and between them Blue, Green and
// Red from Centre (SourceStride pixels per row) with a Reserved byte of 0.
// Kept out of line: inlined beside the picture's other row loops, its copy
// loop runs short of IA32 registers and the whole draw costs a fifth more.
__attribute__((noinline)) STATIC VOID ComposeCentreRows(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Row, UINTN Width,
                                                        EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Copy, UINTN CopyStride,
                                                        const KEY_CAP_IMAGE *Centre, UINTN SourceStride,
                                                        UINTN CentreWidth, UINTN Rows, UINT32 Edge, UINT32 Inside) {
  UINTN FaceWidth = PICTURE_MARGIN_WIDTH - KEY_FRAME_WIDTH;
  UINTN Right = PICTURE_MARGIN_WIDTH + CentreWidth;
  for (UINTN Count = 0; Count < Rows; Count++, Row += Width, Copy += CopyStride, Centre += SourceStride) {
    FillPixelPairs(Row, Copy, KEY_FRAME_WIDTH, Edge);
    FillPixelPairs(&Row[KEY_FRAME_WIDTH], &Copy[KEY_FRAME_WIDTH], FaceWidth, Inside);
    CopyColorPairs(&Row[PICTURE_MARGIN_WIDTH], &Copy[PICTURE_MARGIN_WIDTH], Centre, CentreWidth);
    FillPixelPairs(&Row[Right], &Copy[Right], FaceWidth, Inside);
    FillPixelPairs(&Row[Right + FaceWidth], &Copy[Right + FaceWidth], KEY_FRAME_WIDTH, Edge);
  }
}

// Composes a Width x Height key picture in Buffer, and in the same pass in
// Image (ImageStride pixels per row) when it is not NULL: the frame in the
// border colour and Face inside it (all four bytes), and, when Source is
// given, a CentreWidth x CentreHeight block of Source (SourceStride pixels
// per row) centred over them (Blue, Green and Red only; the painted Reserved
// byte stays). A centre a picture margin from every side, as in every key
// cell, over a face whose Reserved byte is 0, is written with the face, each
// pixel once; any other is copied over the painted picture.
STATIC VOID ComposeKeyPicture(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, UINTN Width, UINTN Height,
                              const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Face, const KEY_CAP_IMAGE *Source,
                              UINTN SourceStride, UINTN CentreWidth, UINTN CentreHeight,
                              EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image, UINTN ImageStride) {
  if (Image == NULL) {
    // Without an image the second copy lands on the picture itself.
    Image = Buffer;
    ImageStride = Width;
  }
  UINT32 BorderBits = PixelBits(KEY_BORDER_COLOR);
  UINT32 FaceBits = PixelBits(Face);
  UINTN Margins = 2 * PICTURE_MARGIN_WIDTH;
  BOOLEAN AtMargins =
      Source != NULL && Width == CentreWidth + Margins && Height == CentreHeight + Margins && Face.Reserved == 0;
  // Rows from the top: frame rows, face rows, the centre's rows, face rows
  // and frame rows again.
  UINTN CentreTop = AtMargins ? PICTURE_MARGIN_WIDTH : Height - KEY_FRAME_WIDTH;
  UINTN CentreBottom = AtMargins ? Height - PICTURE_MARGIN_WIDTH : Height - KEY_FRAME_WIDTH;
  UINTN Row = 0;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixels = Buffer;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Copy = Image;
  for (; Row < KEY_FRAME_WIDTH; Row++, Pixels += Width, Copy += ImageStride) {
    FillPixelPairs(Pixels, Copy, Width, BorderBits);
  }
  for (; Row < CentreTop; Row++, Pixels += Width, Copy += ImageStride) {
    PaintKeyRow(Pixels, Copy, Width, BorderBits, FaceBits);
  }
  if (CentreBottom > CentreTop) {
    UINTN Rows = CentreBottom - CentreTop;
    ComposeCentreRows(Pixels, Width, Copy, ImageStride, Source, SourceStride, CentreWidth, Rows, BorderBits, FaceBits);
    Row += Rows;
    Pixels += Rows * Width;
    Copy += Rows * ImageStride;
  }
  for (; Row < Height - KEY_FRAME_WIDTH; Row++, Pixels += Width, Copy += ImageStride) {
    PaintKeyRow(Pixels, Copy, Width, BorderBits, FaceBits);
  }
  for (; Row < Height; Row++, Pixels += Width, Copy += ImageStride) {
    FillPixelPairs(Pixels, Copy, Width, BorderBits);
  }
  if (Source == NULL || AtMargins) {
    return;
  }
  // Any other centre, copied over the painted picture as far as it reaches.
  UINTN Left = (Width - CentreWidth) / 2;
  UINTN Top = (Height - CentreHeight) / 2;
  for (UINTN Row = 0; Row < CentreHeight && Top + Row < Height; Row++) {
    for (UINTN Column = 0; Column < CentreWidth && Left + Column < Width; Column++) {
      EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixel = &Buffer[(Top + Row) * Width + Left + Column];
      SetPixelBits(Pixel, (PixelBits(Source[Row * SourceStride + Column]) & PIXEL_COLOR_BITS) |
                              (PixelBits(*Pixel) & ~PIXEL_COLOR_BITS));
      Image[(Top + Row) * ImageStride + Left + Column] = *Pixel;
    }
  }
}

// Paints a Width x Height picture as an empty key: the frame in the border
// colour and everything inside it in Face; all four bytes.
VOID PaintKeyFrame(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, UINTN Width, UINTN Height,
                   const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Face) {
  // In long runs: the frame rows, the face rows whole, then the frame
  // columns over the face rows' ends.
  UINT32 BorderBits = PixelBits(KEY_BORDER_COLOR);
  UINTN FrameRows = KEY_FRAME_WIDTH * Width;
  UINTN FaceRows = (Height - 2 * KEY_FRAME_WIDTH) * Width;
  FillPixels(Buffer, FrameRows, BorderBits);
  FillPixels(&Buffer[FrameRows], FaceRows, PixelBits(Face));
  FillPixels(&Buffer[FrameRows + FaceRows], FrameRows, BorderBits);
  // Each row's right frame columns and the next row's left ones in one run.
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Ends = &Buffer[FrameRows - KEY_FRAME_WIDTH];
  for (UINTN Row = KEY_FRAME_WIDTH; Row <= Height - KEY_FRAME_WIDTH; Row++, Ends += Width) {
    FillPixels(Ends, 2 * KEY_FRAME_WIDTH, BorderBits);
  }
}

// Paints Blue, Green and Red of a rectangle; Reserved stays.
STATIC VOID PaintBlock(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, UINTN Stride, UINTN X, UINTN Y, UINTN Width, UINTN Height,
                       const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Color) {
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
                    mEnterLegendImage, ENTER_LEGEND_WIDTH, ENTER_LEGEND_WIDTH, ENTER_LEGEND_HEIGHT, NULL, 0);
}

// Where a block drawn at screen position X, Y starts in KeyboardImage, when
// it lies wholly inside the keyboard rectangle; NULL otherwise.
EFI_GRAPHICS_OUTPUT_BLT_PIXEL *KeyboardImageBlock(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN X, UINTN Y, UINTN Width,
                                                  UINTN Height) {
  if (Private->KeyboardImage == NULL) {
    return NULL;
  }
  // Offsets taken modulo 2^32 like every coordinate, and compared so that no
  // sum can wrap: a block before the keyboard gets a huge offset. A keyboard
  // reaching past the left or top screen edge starts at a wrapped position,
  // and its cells from screen column or row 0 on are still inside it.
  UINTN OffsetX = X - Private->KeyboardX;
  UINTN OffsetY = Y - Private->KeyboardY;
  if (OffsetX > Private->KeyboardWidth || Width > Private->KeyboardWidth - OffsetX ||
      OffsetY > Private->KeyboardHeight || Height > Private->KeyboardHeight - OffsetY) {
    return NULL;
  }
  return &Private->KeyboardImage[OffsetY * Private->KeyboardWidth + OffsetX];
}

// Composes the cell in CellBuffer, and in Image (a block of KeyboardImage)
// when it is not NULL: frame, Face, and the picture's centre (all but a
// 4-pixel margin) in the middle. FALSE, and nothing composed, when the
// picture cannot have a centre that fits the cell.
STATIC BOOLEAN ComposeCell(ON_SCREEN_KEYBOARD_PRIVATE *Private, const KEY_CAP_IMAGE *Picture, UINTN PictureWidth,
                           UINTN PictureHeight, const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Face,
                           EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image) {
  UINTN Margin = 2 * PICTURE_MARGIN_WIDTH;
  if (PictureWidth < Margin || PictureHeight < Margin || PictureWidth - Margin > Private->CellWidth ||
      PictureHeight - Margin > Private->CellHeight) {
    return FALSE;
  }
  ComposeKeyPicture(Private->CellBuffer, Private->CellWidth, Private->CellHeight, Face,
                    &Picture[PICTURE_MARGIN_WIDTH * PictureWidth + PICTURE_MARGIN_WIDTH], PictureWidth,
                    PictureWidth - Margin, PictureHeight - Margin, Image, Private->KeyboardWidth);
  return TRUE;
}

// The cell's frame columns on each side where the piece picture runs on
// into its neighbour take the face colour, in CellBuffer and in Image (a
// block of KeyboardImage) when it is not NULL.
STATIC VOID JoinPieces(ON_SCREEN_KEYBOARD_PRIVATE *Private, const KEY_CAP_IMAGE *Picture, UINTN PictureWidth,
                       EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image) {
  UINTN CellWidth = Private->CellWidth;
  UINTN FaceHeight = Private->CellHeight - 2 * KEY_FRAME_WIDTH;
  const KEY_CAP_IMAGE *TestRow = &Picture[PICTURE_MARGIN_WIDTH * PictureWidth];
  for (UINTN Side = 0; Side < 2; Side++) {
    UINTN Column = Side == 0 ? 0 : CellWidth - KEY_FRAME_WIDTH;
    if (!SameColor(TestRow[Side == 0 ? 0 : PictureWidth - 2], KEY_FACE_COLOR)) {
      continue;
    }
    PaintBlock(Private->CellBuffer, CellWidth, Column, KEY_FRAME_WIDTH, KEY_FRAME_WIDTH, FaceHeight, KEY_FACE_COLOR);
    if (Image != NULL) {
      PaintBlock(Image, Private->KeyboardWidth, Column, KEY_FRAME_WIDTH, KEY_FRAME_WIDTH, FaceHeight, KEY_FACE_COLOR);
    }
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
  // The cell goes into KeyboardImage as it is composed, in the same pass.
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image = KeyboardImageBlock(Private, X, Y, CellWidth, CellHeight);
  if (Blank) {
    // A key whose frame and face are both the border colour: a solid block.
    ComposeKeyPicture(Private->CellBuffer, CellWidth, CellHeight, KEY_BORDER_COLOR, NULL, 0, 0, 0, Image,
                      Private->KeyboardWidth);
  } else {
    if (!ComposeCell(Private, Picture, PictureWidth, PictureHeight, Pressed ? KEY_LEGEND_COLOR : KEY_FACE_COLOR,
                     Image)) {
      return;
    }
    if (!Pressed && (Entry->MakeCode == SCAN_CODE_BACKSPACE || Entry->MakeCode == SCAN_CODE_SPACE)) {
      JoinPieces(Private, Picture, PictureWidth, Image);
    }
  }
  BltScreenBlock(Private, Gop, Private->CellBuffer, EfiBltBufferToVideo, X, Y, CellWidth, CellHeight);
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
// lies wholly inside the keyboard rectangle. (The cells of DrawKeyCap and
// the highlight go into KeyboardImage as they are composed.)
VOID UpdateKeyboardImage(ON_SCREEN_KEYBOARD_PRIVATE *Private, UINTN X, UINTN Y, UINTN Width, UINTN Height,
                         EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Block) {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image = KeyboardImageBlock(Private, X, Y, Width, Height);
  if (Block == NULL || Image == NULL) {
    return;
  }
  // Pixel by pixel: a CopyMem per row would cost one Boot Services call for
  // each of a cell's rows.
  UINTN Stride = Private->KeyboardWidth;
  for (UINTN Row = 0; Row < Height; Row++) {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL *To = &Image[Row * Stride];
    const EFI_GRAPHICS_OUTPUT_BLT_PIXEL *From = &Block[Row * Width];
    for (UINTN Column = 0; Column < Width; Column++) {
      To[Column] = From[Column];
    }
  }
}
