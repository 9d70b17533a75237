// Placeholder layout tables until the real tables land.
#include "render/layouts/KeyLayouts.h"

const KEY_MAP_ENTRY mFullKeyMap[12 * 5] = {};
const KEY_MAP_ENTRY mNumPadKeyMap[4 * 5] = {};
const KEY_MAP_ENTRY mCompactKeyMap[10 * 4] = {};
const KEY_MAP_ENTRY mMainBlockKeyMap[13 * 4] = {};
const KEY_MAP_ENTRY mSymbolsKeyMap[12 * 4] = {};

STATIC const KEY_LAYOUT mKeyLayouts[LAYOUT_COUNT] = {
    {mFullKeyMap, 12, 5}, {mNumPadKeyMap, 4, 5}, {mCompactKeyMap, 10, 4}, {mMainBlockKeyMap, 13, 4},
    {mSymbolsKeyMap, 12, 4}};

// The table and grid of a layout index; values outside 1..4 give layout 0.
const KEY_LAYOUT *GetKeyLayout(UINTN LayoutIndex) {
  return LayoutIndex < LAYOUT_COUNT ? &mKeyLayouts[LayoutIndex] : &mKeyLayouts[LAYOUT_FULL];
}
