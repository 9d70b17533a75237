// Shared types of the keyboard artwork: layout records, raw key pictures,
// the key colours and the layout indices.
#pragma once

#include "Uefi.h"

// A picture of raw pixels, rows top to bottom, no header, no stored size.
typedef EFI_GRAPHICS_OUTPUT_BLT_PIXEL KEY_CAP_IMAGE;

// One key cell of a layout table.
struct KEY_MAP_ENTRY {
  const KEY_CAP_IMAGE *Picture;  // drawn when the cell has no font legend
  UINT8 MakeCode;                // set-1 make code; 0x00 blank, 0xFF layout toggle
  UINT8 Character;               // ASCII legend; 0 = draw the stored picture
  UINT16 Reserved;
};
static_assert(sizeof(KEY_MAP_ENTRY) == 8, "KEY_MAP_ENTRY is 8 bytes");
static_assert(offsetof(KEY_MAP_ENTRY, MakeCode) == 4, "KEY_MAP_ENTRY layout");
static_assert(offsetof(KEY_MAP_ENTRY, Character) == 5, "KEY_MAP_ENTRY layout");
static_assert(offsetof(KEY_MAP_ENTRY, Reserved) == 6, "KEY_MAP_ENTRY layout");

#define MAKE_CODE_BLANK         0x00
#define MAKE_CODE_LAYOUT_TOGGLE 0xFF

// Layout indices, the argument of SetLayout.
#define LAYOUT_FULL       0u
#define LAYOUT_NUMPAD     1u
#define LAYOUT_COMPACT    2u
#define LAYOUT_MAIN_BLOCK 3u
#define LAYOUT_SYMBOLS    4u
#define LAYOUT_COUNT      5u

// Key colours. Compared on Blue, Green and Red only.
constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL KEY_BORDER_COLOR = {0x01, 0x00, 0x00, 0x00};
constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL KEY_FACE_COLOR = {0x41, 0x32, 0x32, 0x00};
constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL KEY_LEGEND_COLOR = {0xFE, 0xFF, 0xFF, 0x00};
constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL KEY_HIGHLIGHT_COLOR = {0xFF, 0xFF, 0xFF, 0x00};

// Same colour in Blue, Green and Red; the Reserved byte is not compared.
constexpr bool SameColor(const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &A, const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &B) {
  return A.Blue == B.Blue && A.Green == B.Green && A.Red == B.Red;
}

// Key cell and picture geometry.
#define KEY_CELL_WIDTH      32u
#define KEY_CELL_HEIGHT     38u
#define KEY_PICTURE_WIDTH   32u
#define KEY_PICTURE_HEIGHT  38u
#define BUTTON_WIDTH        54u
#define BUTTON_HEIGHT       40u
#define ENTER_LEGEND_WIDTH  56u
#define ENTER_LEGEND_HEIGHT 30u
