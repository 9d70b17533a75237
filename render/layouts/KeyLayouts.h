// The five built-in layout tables, stored row by row.
#pragma once

#include "KeyMap.h"

extern const KEY_MAP_ENTRY mFullKeyMap[12 * 5];
extern const KEY_MAP_ENTRY mNumPadKeyMap[4 * 5];
extern const KEY_MAP_ENTRY mCompactKeyMap[10 * 4];
extern const KEY_MAP_ENTRY mMainBlockKeyMap[13 * 4];
extern const KEY_MAP_ENTRY mSymbolsKeyMap[12 * 4];

// A layout's table and grid. Indices 1 to 4 select their own table; every
// other value selects layout 0.
struct KEY_LAYOUT {
  const KEY_MAP_ENTRY *Table;
  UINTN Columns;
  UINTN Rows;
};
const KEY_LAYOUT *GetKeyLayout(UINTN LayoutIndex);
