// The five built-in layout tables, stored row by row: the cell in row r and
// column c of a layout is record r * Columns + c.
#pragma once

#include "KeyMap.h"
#include "OnScreenKeyboard.h"

// Grids, Columns x Rows.
#define FULL_COLUMNS       12u
#define FULL_ROWS          5u
#define NUMPAD_COLUMNS     4u
#define NUMPAD_ROWS        5u
#define COMPACT_COLUMNS    10u
#define COMPACT_ROWS       4u
#define MAIN_BLOCK_COLUMNS 13u
#define MAIN_BLOCK_ROWS    4u
#define SYMBOLS_COLUMNS    12u
#define SYMBOLS_ROWS       4u

extern const KEY_MAP_ENTRY mFullKeyMap[FULL_COLUMNS * FULL_ROWS];
extern const KEY_MAP_ENTRY mNumPadKeyMap[NUMPAD_COLUMNS * NUMPAD_ROWS];
extern const KEY_MAP_ENTRY mCompactKeyMap[COMPACT_COLUMNS * COMPACT_ROWS];
extern const KEY_MAP_ENTRY mMainBlockKeyMap[MAIN_BLOCK_COLUMNS * MAIN_BLOCK_ROWS];
extern const KEY_MAP_ENTRY mSymbolsKeyMap[SYMBOLS_COLUMNS * SYMBOLS_ROWS];

// A layout's table and grid. Indices 1 to 4 select their own table; every
// other value selects layout 0.
struct KEY_LAYOUT {
  const KEY_MAP_ENTRY *Table;
  UINTN Columns;
  UINTN Rows;
};
const KEY_LAYOUT *GetKeyLayout(UINTN LayoutIndex);
