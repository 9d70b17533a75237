// Key cell drawing: one cell composed in CellBuffer from the key colours and
// the centre of its picture, written to the screen and to KeyboardImage; the
// double-width Enter; the joined pieces of long Space and Backspace keys.
#include "conin/ScanCodes.h"
#include "core/OnScreenKeyboardPrivate.h"
#include "render/Render.h"
#include "render/pictures/KeyPictures.h"

// Width of the margin of a stored picture that is never drawn.
#define PICTURE_MARGIN_WIDTH 4u

// Paints a rectangle of a picture with Stride pixels per row; all four bytes.
STATIC VOID FillBlock(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, UINTN Stride, UINTN X, UINTN Y, UINTN Width,
                      UINTN Height, const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Color) {
  for (UINTN Row = 0; Row < Height; Row++) {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixel = &Buffer[(Y + Row) * Stride + X];
    for (UINTN Column = 0; Column < Width; Column++) {
      Pixel[Column] = Color;
    }
  }
}

// Paints a Width x Height picture as an empty key: the frame in the border
// colour and everything inside it in Face; all four bytes.
VOID PaintKeyFrame(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer, UINTN Width, UINTN Height,
                   const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Face) {
  FillBlock(Buffer, Width, 0, 0, Width, Height, KEY_BORDER_COLOR);
  FillBlock(Buffer, Width, KEY_FRAME_WIDTH, KEY_FRAME_WIDTH, Width - 2 * KEY_FRAME_WIDTH, Height - 2 * KEY_FRAME_WIDTH,
            Face);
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

// Copies Blue, Green and Red of a Width x Height block of Source (from its
// SourceX, SourceY) to Target at TargetX, TargetY.
STATIC VOID CopyPictureBlock(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Target, UINTN TargetStride, UINTN TargetX, UINTN TargetY,
                             const KEY_CAP_IMAGE *Source, UINTN SourceStride, UINTN SourceX, UINTN SourceY,
                             UINTN Width, UINTN Height) {
  for (UINTN Row = 0; Row < Height; Row++) {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL *To = &Target[(TargetY + Row) * TargetStride + TargetX];
    const KEY_CAP_IMAGE *From = &Source[(SourceY + Row) * SourceStride + SourceX];
    for (UINTN Column = 0; Column < Width; Column++) {
      To[Column].Blue = From[Column].Blue;
      To[Column].Green = From[Column].Green;
      To[Column].Red = From[Column].Red;
    }
  }
}

// Builds the 64x38 double-width Enter: frame, face and the Enter legend.
STATIC VOID BuildWideEnterKey(ON_SCREEN_KEYBOARD_PRIVATE *Private) {
  UINTN Width = 2 * Private->CellWidth;
  UINTN Height = Private->CellHeight;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Wide = Private->WideKeyBuffer;
  PaintKeyFrame(Wide, Width, Height, KEY_FACE_COLOR);
  CopyPictureBlock(Wide, Width, (Width - ENTER_LEGEND_WIDTH) / 2, (Height - ENTER_LEGEND_HEIGHT) / 2,
                   mEnterLegendImage, ENTER_LEGEND_WIDTH, 0, 0, ENTER_LEGEND_WIDTH, ENTER_LEGEND_HEIGHT);
}

// Copies the picture's centre (all but a 4-pixel margin) into the middle of
// the cell. FALSE when the picture cannot have one that fits the cell.
STATIC BOOLEAN CopyPictureCentre(ON_SCREEN_KEYBOARD_PRIVATE *Private, const KEY_CAP_IMAGE *Picture,
                                 UINTN PictureWidth, UINTN PictureHeight) {
  UINTN Margin = 2 * PICTURE_MARGIN_WIDTH;
  if (PictureWidth < Margin || PictureHeight < Margin || PictureWidth - Margin > Private->CellWidth ||
      PictureHeight - Margin > Private->CellHeight) {
    return FALSE;
  }
  UINTN CentreWidth = PictureWidth - Margin;
  UINTN CentreHeight = PictureHeight - Margin;
  CopyPictureBlock(Private->CellBuffer, Private->CellWidth, (Private->CellWidth - CentreWidth) / 2,
                   (Private->CellHeight - CentreHeight) / 2, Picture, PictureWidth, PICTURE_MARGIN_WIDTH,
                   PICTURE_MARGIN_WIDTH, CentreWidth, CentreHeight);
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
    FillBlock(Private->CellBuffer, CellWidth, 0, 0, CellWidth, CellHeight, KEY_BORDER_COLOR);
  } else {
    PaintKeyFrame(Private->CellBuffer, CellWidth, CellHeight, Pressed ? KEY_LEGEND_COLOR : KEY_FACE_COLOR);
    if (!CopyPictureCentre(Private, Picture, PictureWidth, PictureHeight)) {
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
