// Colours and sizes of the drawn keyboard, shared by the cell drawing, the
// legends, the highlight, the background merge and the stored pictures.
#pragma once

#include "Uefi.h"

// Key colours. Compared on Blue, Green and Red only.
constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL KEY_BORDER_COLOR = {0x01, 0x00, 0x00, 0x00};
constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL KEY_FACE_COLOR = {0x41, 0x32, 0x32, 0x00};
constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL KEY_LEGEND_COLOR = {0xFE, 0xFF, 0xFF, 0x00};
constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL KEY_HIGHLIGHT_COLOR = {0xFF, 0xFF, 0xFF, 0x00};

// Same colour in Blue, Green and Red; the Reserved byte is not compared.
constexpr bool SameColor(const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &A, const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &B) {
  return A.Blue == B.Blue && A.Green == B.Green && A.Red == B.Red;
}

// A pixel's four bytes as one value (Blue in the low byte, Reserved in the
// high one), so that a whole pixel moves with one load or store.
inline UINT32 PixelBits(const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Pixel) {
  UINT32 Bits;
  __builtin_memcpy(&Bits, &Pixel, sizeof(Bits));
  return Bits;
}
inline VOID SetPixelBits(EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixel, UINT32 Bits) {
  __builtin_memcpy(Pixel, &Bits, sizeof(Bits));
}
// Blue, Green and Red of PixelBits; the rest is the Reserved byte.
#define PIXEL_COLOR_BITS 0x00FFFFFFu

// Key cell and picture geometry.
#define KEY_CELL_WIDTH      32u
#define KEY_CELL_HEIGHT     38u
#define KEY_PICTURE_WIDTH   32u
#define KEY_PICTURE_HEIGHT  38u
#define BUTTON_WIDTH        54u
#define BUTTON_HEIGHT       40u
#define ENTER_LEGEND_WIDTH  56u
#define ENTER_LEGEND_HEIGHT 30u
// The border every cell and legend picture carries on each side.
#define KEY_FRAME_WIDTH 2u
