// Shared types of the keyboard artwork: layout records and raw key pictures.
#pragma once

#include "UefiBaseTypes.h"

// A picture of raw pixels, rows top to bottom, no header, no stored size.
typedef EFI_GRAPHICS_OUTPUT_BLT_PIXEL KEY_CAP_IMAGE;

// One key cell of a layout table.
typedef struct KEY_MAP_ENTRY {
  const KEY_CAP_IMAGE *Picture;  // drawn when the cell has no font legend
  UINT8 MakeCode;                // set-1 make code; 0x00 blank, 0xFF layout toggle
  UINT8 Character;               // ASCII legend; 0 = draw the stored picture
  UINT16 Reserved;
} KEY_MAP_ENTRY;
OSK_STATIC_ASSERT(sizeof(KEY_MAP_ENTRY) == 8, "KEY_MAP_ENTRY is 8 bytes");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(KEY_MAP_ENTRY, MakeCode) == 4, "KEY_MAP_ENTRY layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(KEY_MAP_ENTRY, Character) == 5, "KEY_MAP_ENTRY layout");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(KEY_MAP_ENTRY, Reserved) == 6, "KEY_MAP_ENTRY layout");

#define MAKE_CODE_BLANK         0x00
#define MAKE_CODE_LAYOUT_TOGGLE 0xFF
