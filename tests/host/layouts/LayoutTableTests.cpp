// The five layout tables against their expected grids, cell by cell, and the
// special cells the drawing, highlight and hit test rely on.
#include "render/layouts/KeyLayouts.h"
#include "render/pictures/KeyPictureCatalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The catalogue entry of a picture pointer, or nullptr for an unknown one.
const KEY_PICTURE_INFO *FindPicture(const KEY_CAP_IMAGE *Picture) {
  for (const KEY_PICTURE_INFO &Entry : mKeyPictureCatalogue) {
    if (Entry.Pixels == Picture) {
      return &Entry;
    }
  }
  return nullptr;
}

// A picture's catalogue name, for readable failures.
std::string PictureName(const KEY_CAP_IMAGE *Picture) {
  const KEY_PICTURE_INFO *Entry = FindPicture(Picture);
  return Entry != nullptr ? Entry->Name : "(not a catalogued picture)";
}

// The picture of a catalogue name, or nullptr.
const KEY_CAP_IMAGE *PictureByName(const char *Name) {
  for (const KEY_PICTURE_INFO &Entry : mKeyPictureCatalogue) {
    if (std::strcmp(Entry.Name, Name) == 0) {
      return Entry.Pixels;
    }
  }
  return nullptr;
}

// What a cell must hold: its picture by name, make code and legend.
struct EXPECTED_CELL {
  const char *Picture;
  UINT8 MakeCode;
  UINT8 Character;
};

// mFullKeyMap, 12 x 5
// Not formatted: the tables keep each layout row on its lines.
// clang-format off
const EXPECTED_CELL kFullKeyMapExpected[] = {
    // row 0
    {"mF1KeyImage", 0x3B, 0}, {"mF2KeyImage", 0x3C, 0}, {"mF3KeyImage", 0x3D, 0},
    {"mF4KeyImage", 0x3E, 0}, {"mF5KeyImage", 0x3F, 0}, {"mF6KeyImage", 0x40, 0},
    {"mF7KeyImage", 0x41, 0}, {"mF8KeyImage", 0x42, 0}, {"mF9KeyImage", 0x43, 0},
    {"mF10KeyImage", 0x44, 0}, {"mF11KeyImage", 0x57, 0}, {"mF12KeyImage", 0x58, 0},
    // row 1
    {"mEscKeyImage", 0x01, 0}, {"mLetterQKeyImage", 0x10, 'Q'}, {"mLetterWKeyImage", 0x11, 'W'},
    {"mLetterEKeyImage", 0x12, 'E'}, {"mLetterRKeyImage", 0x13, 'R'}, {"mLetterTKeyImage", 0x14, 'T'},
    {"mLetterYKeyImage", 0x15, 'Y'}, {"mLetterUKeyImage", 0x16, 'U'}, {"mLetterIKeyImage", 0x17, 'I'},
    {"mLetterOKeyImage", 0x18, 'O'}, {"mLetterPKeyImage", 0x19, 'P'}, {"mBackspaceKeyImage", 0x0E, 0},
    // row 2
    {"mCapsLockKeyImage", 0x3A, 0}, {"mLetterAKeyImage", 0x1E, 'A'}, {"mLetterSKeyImage", 0x1F, 'S'},
    {"mLetterDKeyImage", 0x20, 'D'}, {"mLetterFKeyImage", 0x21, 'F'}, {"mLetterGKeyImage", 0x22, 'G'},
    {"mLetterHKeyImage", 0x23, 'H'}, {"mLetterJKeyImage", 0x24, 'J'}, {"mLetterKKeyImage", 0x25, 'K'},
    {"mLetterLKeyImage", 0x26, 'L'}, {"mEnterLeftHalfImage", 0x1C, 0}, {"mEnterRightHalfImage", 0x1C, 0},
    // row 3
    {"mShiftKeyImage", 0x2A, 0}, {"mLetterZKeyImage", 0x2C, 'Z'}, {"mLetterXKeyImage", 0x2D, 'X'},
    {"mLetterCKeyImage", 0x2E, 'C'}, {"mLetterVKeyImage", 0x2F, 'V'}, {"mLetterBKeyImage", 0x30, 'B'},
    {"mLetterNKeyImage", 0x31, 'N'}, {"mLetterMKeyImage", 0x32, 'M'}, {"mUpKeyImage", 0x48, 0},
    {"mBlankKeyImage", 0x00, 0}, {"mPageUpKeyImage", 0x49, 0}, {"mBlankKeyImage", 0x00, 0},
    // row 4
    {"mNumbersToggleKeyImage", 0xFF, 0}, {"mKeyPieceLeftImage", 0x39, 0}, {"mKeyPieceMiddleImage", 0x39, 0},
    {"mKeyPieceRightImage", 0x39, 0}, {"mCtrlKeyImage", 0x1D, 0}, {"mAltKeyImage", 0x38, 0},
    {"mBlankKeyImage", 0x00, 0}, {"mLeftKeyImage", 0x4B, 0}, {"mDownKeyImage", 0x50, 0},
    {"mRightKeyImage", 0x4D, 0}, {"mPageDownKeyImage", 0x51, 0}, {"mBlankKeyImage", 0x00, 0},
};
// mNumPadKeyMap, 4 x 5
const EXPECTED_CELL kNumPadKeyMapExpected[] = {
    // row 0
    {"mKeyPieceLeftImage", 0x0E, 0}, {"mBackspacePieceImage", 0x0E, 0}, {"mKeyPieceRightImage", 0x0E, 0},
    {"mPadDivideKeyImage", 0x35, '/'},
    // row 1
    {"mDigit7KeyImage", 0x08, '7'}, {"mDigit8KeyImage", 0x09, '8'}, {"mDigit9KeyImage", 0x0A, '9'},
    {"mPadMultiplyKeyImage", 0x37, '*'},
    // row 2
    {"mDigit4KeyImage", 0x05, '4'}, {"mDigit5KeyImage", 0x06, '5'}, {"mDigit6KeyImage", 0x07, '6'},
    {"mPadMinusKeyImage", 0x4A, '-'},
    // row 3
    {"mDigit1KeyImage", 0x02, '1'}, {"mDigit2KeyImage", 0x03, '2'}, {"mDigit3KeyImage", 0x04, '3'},
    {"mPadPlusKeyImage", 0x4E, '+'},
    // row 4
    {"mDigit0KeyImage", 0x0B, '0'}, {"mPadPeriodKeyImage", 0x34, '.'}, {"mEnterLeftHalfImage", 0x1C, 0},
    {"mEnterRightHalfImage", 0x1C, 0},
};
// mCompactKeyMap, 10 x 4
const EXPECTED_CELL kCompactKeyMapExpected[] = {
    // row 0
    {"mDigit1KeyImage", 0x02, 0}, {"mDigit2KeyImage", 0x03, 0}, {"mDigit3KeyImage", 0x04, 0},
    {"mDigit4KeyImage", 0x05, 0}, {"mDigit5KeyImage", 0x06, 0}, {"mDigit6KeyImage", 0x07, 0},
    {"mDigit7KeyImage", 0x08, 0}, {"mDigit8KeyImage", 0x09, 0}, {"mDigit9KeyImage", 0x0A, 0},
    {"mDigit0KeyImage", 0x0B, 0},
    // row 1
    {"mLetterQKeyImage", 0x10, 'Q'}, {"mLetterWKeyImage", 0x11, 'W'}, {"mLetterEKeyImage", 0x12, 'E'},
    {"mLetterRKeyImage", 0x13, 'R'}, {"mLetterTKeyImage", 0x14, 'T'}, {"mLetterYKeyImage", 0x15, 'Y'},
    {"mLetterUKeyImage", 0x16, 'U'}, {"mLetterIKeyImage", 0x17, 'I'}, {"mLetterOKeyImage", 0x18, 'O'},
    {"mLetterPKeyImage", 0x19, 'P'},
    // row 2
    {"mLetterAKeyImage", 0x1E, 'A'}, {"mLetterSKeyImage", 0x1F, 'S'}, {"mLetterDKeyImage", 0x20, 'D'},
    {"mLetterFKeyImage", 0x21, 'F'}, {"mLetterGKeyImage", 0x22, 'G'}, {"mLetterHKeyImage", 0x23, 'H'},
    {"mLetterJKeyImage", 0x24, 'J'}, {"mLetterKKeyImage", 0x25, 'K'}, {"mLetterLKeyImage", 0x26, 'L'},
    {"mBackspaceKeyImage", 0x0E, 0},
    // row 3
    {"mLetterZKeyImage", 0x2C, 'Z'}, {"mLetterXKeyImage", 0x2D, 'X'}, {"mLetterCKeyImage", 0x2E, 'C'},
    {"mLetterVKeyImage", 0x2F, 'V'}, {"mLetterBKeyImage", 0x30, 'B'}, {"mLetterNKeyImage", 0x31, 'N'},
    {"mLetterMKeyImage", 0x32, 'M'}, {"mCapsLockKeyImage", 0x3A, 0}, {"mShiftKeyImage", 0x2A, 0},
    {"mEnterKeyImage", 0x1C, 0},
};
// mMainBlockKeyMap, 13 x 4
const EXPECTED_CELL kMainBlockKeyMapExpected[] = {
    // row 0
    {"mShiftedDigit1KeyImage", 0x02, 0}, {"mShiftedDigit2KeyImage", 0x03, 0}, {"mShiftedDigit3KeyImage", 0x04, 0},
    {"mShiftedDigit4KeyImage", 0x05, 0}, {"mShiftedDigit5KeyImage", 0x06, 0}, {"mShiftedDigit6KeyImage", 0x07, 0},
    {"mShiftedDigit7KeyImage", 0x08, 0}, {"mShiftedDigit8KeyImage", 0x09, 0}, {"mShiftedDigit9KeyImage", 0x0A, 0},
    {"mShiftedDigit0KeyImage", 0x0B, 0}, {"mMinusKeyImage", 0x0C, 0}, {"mEqualsKeyImage", 0x0D, 0},
    {"mBackspaceKeyImage", 0x0E, 0},
    // row 1
    {"mLetterQKeyImage", 0x10, 'Q'}, {"mLetterWKeyImage", 0x11, 'W'}, {"mLetterEKeyImage", 0x12, 'E'},
    {"mLetterRKeyImage", 0x13, 'R'}, {"mLetterTKeyImage", 0x14, 'T'}, {"mLetterYKeyImage", 0x15, 'Y'},
    {"mLetterUKeyImage", 0x16, 'U'}, {"mLetterIKeyImage", 0x17, 'I'}, {"mLetterOKeyImage", 0x18, 'O'},
    {"mLetterPKeyImage", 0x19, 'P'}, {"mLeftBracketKeyImage", 0x1A, 0}, {"mRightBracketKeyImage", 0x1B, 0},
    {"mBackslashKeyImage", 0x2B, 0},
    // row 2
    {"mLetterAKeyImage", 0x1E, 'A'}, {"mLetterSKeyImage", 0x1F, 'S'}, {"mLetterDKeyImage", 0x20, 'D'},
    {"mLetterFKeyImage", 0x21, 'F'}, {"mLetterGKeyImage", 0x22, 'G'}, {"mLetterHKeyImage", 0x23, 'H'},
    {"mLetterJKeyImage", 0x24, 'J'}, {"mLetterKKeyImage", 0x25, 'K'}, {"mLetterLKeyImage", 0x26, 'L'},
    {"mSemicolonKeyImage", 0x27, 0}, {"mQuoteKeyImage", 0x28, 0}, {"mGraveKeyImage", 0x29, 0},
    {"mEnterKeyImage", 0x1C, 0},
    // row 3
    {"mLetterZKeyImage", 0x2C, 'Z'}, {"mLetterXKeyImage", 0x2D, 'X'}, {"mLetterCKeyImage", 0x2E, 'C'},
    {"mLetterVKeyImage", 0x2F, 'V'}, {"mLetterBKeyImage", 0x30, 'B'}, {"mLetterNKeyImage", 0x31, 'N'},
    {"mLetterMKeyImage", 0x32, 'M'}, {"mCommaKeyImage", 0x33, 0}, {"mPeriodKeyImage", 0x34, 0},
    {"mSlashKeyImage", 0x35, 0}, {"mShiftKeyImage", 0x2A, 0}, {"mKeyPieceLeftImage", 0x39, 0},
    {"mKeyPieceRightImage", 0x39, 0},
};
// mSymbolsKeyMap, 12 x 4
const EXPECTED_CELL kSymbolsKeyMapExpected[] = {
    // row 0
    {"mGraveKeyImage", 0x29, '~'}, {"mShiftedDigit1KeyImage", 0x02, '!'}, {"mShiftedDigit2KeyImage", 0x03, 0x40},
    {"mShiftedDigit3KeyImage", 0x04, '#'}, {"mShiftedDigit4KeyImage", 0x05, '$'}, {"mShiftedDigit5KeyImage", 0x06, '%'},
    {"mShiftedDigit6KeyImage", 0x07, '^'}, {"mShiftedDigit7KeyImage", 0x08, '&'}, {"mPadPlusKeyImage", 0x4E, '+'},
    {"mShiftedDigit1KeyImage", 0x02, '1'}, {"mShiftedDigit2KeyImage", 0x03, '2'}, {"mShiftedDigit3KeyImage", 0x04, '3'},
    // row 1
    {"mGraveKeyImage", 0x29, 0x60}, {"mShiftedDigit9KeyImage", 0x0A, '('}, {"mShiftedDigit0KeyImage", 0x0B, ')'},
    {"mLeftBracketKeyImage", 0x1A, '{'}, {"mRightBracketKeyImage", 0x1B, '}'}, {"mLeftBracketKeyImage", 0x1A, '['},
    {"mRightBracketKeyImage", 0x1B, ']'}, {"mEqualsKeyImage", 0x0D, '='}, {"mPadMinusKeyImage", 0x4A, '-'},
    {"mDigit4KeyImage", 0x05, '4'}, {"mDigit5KeyImage", 0x06, '5'}, {"mDigit6KeyImage", 0x07, '6'},
    // row 2
    {"mMinusKeyImage", 0x0C, '_'}, {"mSemicolonKeyImage", 0x27, ';'}, {"mSemicolonKeyImage", 0x27, ':'},
    {"mQuoteKeyImage", 0x28, 0x22}, {"mQuoteKeyImage", 0x28, '\''}, {"mPeriodKeyImage", 0x34, '.'},
    {"mCommaKeyImage", 0x33, ','}, {"mBackslashKeyImage", 0x2B, 0x7C}, {"mPadMultiplyKeyImage", 0x37, '*'},
    {"mDigit7KeyImage", 0x08, '7'}, {"mDigit8KeyImage", 0x09, '8'}, {"mDigit9KeyImage", 0x0A, '9'},
    // row 3
    {"mLettersToggleKeyImage", 0xFF, 0}, {"mKeyPieceLeftImage", 0x39, 0}, {"mKeyPieceMiddleImage", 0x39, 0},
    {"mKeyPieceRightImage", 0x39, 0}, {"mBackslashKeyImage", 0x2B, 0x5C}, {"mCommaKeyImage", 0x33, '<'},
    {"mPeriodKeyImage", 0x34, '>'}, {"mSlashKeyImage", 0x35, '?'}, {"mPadDivideKeyImage", 0x35, '/'},
    {"mEnterKeyImage", 0x1C, 0}, {"mBackspaceKeyImage", 0x0E, 0}, {"mShiftedDigit0KeyImage", 0x0B, '0'},
};
// clang-format on

struct LAYOUT_CASE {
  UINTN Index;
  const char *Name;
  const KEY_MAP_ENTRY *Table;
  size_t TableBytes;
  UINTN Columns;
  UINTN Rows;
  const EXPECTED_CELL *Expected;
  size_t ExpectedCount;
};

#define LAYOUT_CASE(Index, Table, Columns, Rows, Expected) \
  { Index, #Table, Table, sizeof(Table), Columns, Rows, Expected, sizeof(Expected) / sizeof(Expected[0]) }

const LAYOUT_CASE kLayouts[] = {
    LAYOUT_CASE(LAYOUT_FULL, mFullKeyMap, 12, 5, kFullKeyMapExpected),
    LAYOUT_CASE(LAYOUT_NUMPAD, mNumPadKeyMap, 4, 5, kNumPadKeyMapExpected),
    LAYOUT_CASE(LAYOUT_COMPACT, mCompactKeyMap, 10, 4, kCompactKeyMapExpected),
    LAYOUT_CASE(LAYOUT_MAIN_BLOCK, mMainBlockKeyMap, 13, 4, kMainBlockKeyMapExpected),
    LAYOUT_CASE(LAYOUT_SYMBOLS, mSymbolsKeyMap, 12, 4, kSymbolsKeyMapExpected),
};

// The case of a layout index (kLayouts is in index order).
const LAYOUT_CASE &Layout(UINTN Index) { return kLayouts[Index]; }

// Records in a layout's grid.
UINTN CellCount(const LAYOUT_CASE &L) { return L.Columns * L.Rows; }

// Cell indices of a layout whose record satisfies Match.
template <typename PREDICATE>
std::vector<UINTN> CellsWhere(const LAYOUT_CASE &L, PREDICATE Match) {
  std::vector<UINTN> Cells;
  for (UINTN Cell = 0; Cell < CellCount(L); ++Cell) {
    if (Match(L.Table[Cell])) {
      Cells.push_back(Cell);
    }
  }
  return Cells;
}

// The set-1 make codes of the 26 letter keys.
bool IsLetterMakeCode(UINT8 Code) {
  return (Code >= 0x10 && Code <= 0x19) || (Code >= 0x1E && Code <= 0x26) || (Code >= 0x2C && Code <= 0x32);
}

// The letter of a set-1 letter make code, from the three QWERTY rows.
char LetterOfMakeCode(UINT8 Code) {
  if (Code >= 0x10 && Code <= 0x19) {
    return "QWERTYUIOP"[Code - 0x10];
  }
  if (Code >= 0x1E && Code <= 0x26) {
    return "ASDFGHJKL"[Code - 0x1E];
  }
  if (Code >= 0x2C && Code <= 0x32) {
    return "ZXCVBNM"[Code - 0x2C];
  }
  return 0;
}

// Equal neighbours are drawn and highlighted as one key.
bool SameKey(const KEY_MAP_ENTRY &A, const KEY_MAP_ENTRY &B) {
  return A.MakeCode == B.MakeCode && A.Character == B.Character;
}

// A multi-cell key: first cell and cell count.
using RUN = std::pair<UINTN, UINTN>;

// Every run of two or more adjacent equal non-blank cells within a row.
std::vector<RUN> FindRuns(const LAYOUT_CASE &L) {
  std::vector<RUN> Runs;
  for (UINTN Row = 0; Row < L.Rows; ++Row) {
    UINTN Column = 0;
    while (Column < L.Columns) {
      UINTN First = Row * L.Columns + Column;
      UINTN Length = 1;
      while (Column + Length < L.Columns && SameKey(L.Table[First], L.Table[First + Length])) {
        ++Length;
      }
      if (Length > 1 && L.Table[First].MakeCode != MAKE_CODE_BLANK) {
        Runs.push_back({First, Length});
      }
      Column += Length;
    }
  }
  return Runs;
}

}  // namespace

// The layout checks below name pictures through the picture catalogue, so it must
// name 104 different pictures, each declared at its stored size.
TEST(PictureCatalogue, NamesDistinctPicturesAtTheirStoredSizes) {
  std::set<const KEY_CAP_IMAGE *> Pictures;
  std::set<std::string> Names;
  for (const KEY_PICTURE_INFO &Entry : mKeyPictureCatalogue) {
    EXPECT_EQ(Entry.Bytes, Entry.Width * Entry.Height * sizeof(KEY_CAP_IMAGE)) << Entry.Name;
    Pictures.insert(Entry.Pixels);
    Names.insert(Entry.Name);
  }
  EXPECT_EQ(Pictures.size(), 104u);
  EXPECT_EQ(Names.size(), 104u);
}

TEST(LayoutTables, GridAndTableOfEachIndex) {
  for (const LAYOUT_CASE &L : kLayouts) {
    SCOPED_TRACE(L.Name);
    const KEY_LAYOUT *Selected = GetKeyLayout(L.Index);
    ASSERT_NE(Selected, nullptr);
    EXPECT_EQ(Selected->Table, L.Table);
    EXPECT_EQ(Selected->Columns, L.Columns);
    EXPECT_EQ(Selected->Rows, L.Rows);
    EXPECT_EQ(L.TableBytes, CellCount(L) * sizeof(KEY_MAP_ENTRY));
    EXPECT_EQ(L.ExpectedCount, CellCount(L));
  }
}

TEST(LayoutTables, IndexOutsideOneToFourSelectsFullLayout) {
  for (UINTN Index : {UINTN(5), UINTN(6), UINTN(0xFF), UINTN(0x80000000), UINTN(0xFFFFFFFF)}) {
    SCOPED_TRACE(Index);
    const KEY_LAYOUT *Selected = GetKeyLayout(Index);
    ASSERT_NE(Selected, nullptr);
    EXPECT_EQ(Selected->Table, mFullKeyMap);
    EXPECT_EQ(Selected->Columns, 12u);
    EXPECT_EQ(Selected->Rows, 5u);
  }
}

TEST(LayoutTables, EveryCellHoldsItsPictureMakeCodeAndLegend) {
  for (const LAYOUT_CASE &L : kLayouts) {
    for (UINTN Cell = 0; Cell < L.ExpectedCount && Cell < CellCount(L); ++Cell) {
      SCOPED_TRACE(std::string(L.Name) + " cell " + std::to_string(Cell));
      const KEY_MAP_ENTRY &Record = L.Table[Cell];
      const EXPECTED_CELL &Expected = L.Expected[Cell];
      ASSERT_NE(PictureByName(Expected.Picture), nullptr) << Expected.Picture;
      EXPECT_EQ(PictureName(Record.Picture), Expected.Picture);
      EXPECT_EQ(Record.MakeCode, Expected.MakeCode);
      EXPECT_EQ(Record.Character, Expected.Character);
      EXPECT_EQ(Record.Reserved, 0u);
    }
  }
}

TEST(LayoutTables, EveryPictureIsAStoredKeyPicture) {
  for (const LAYOUT_CASE &L : kLayouts) {
    for (UINTN Cell = 0; Cell < CellCount(L); ++Cell) {
      SCOPED_TRACE(std::string(L.Name) + " cell " + std::to_string(Cell));
      const KEY_PICTURE_INFO *Entry = FindPicture(L.Table[Cell].Picture);
      ASSERT_NE(Entry, nullptr);
      // The cell drawing reads 32-pixel rows down to row 33.
      EXPECT_EQ(Entry->Width, 32u) << Entry->Name;
      EXPECT_GE(Entry->Height, 34u) << Entry->Name;
    }
  }
}

TEST(LayoutTables, ToggleCellsAreLayoutZeroCell48AndLayoutFourCell36) {
  const std::vector<UINTN> None;
  const std::vector<UINTN> Expected[LAYOUT_COUNT] = {{48}, None, None, None, {36}};
  for (const LAYOUT_CASE &L : kLayouts) {
    SCOPED_TRACE(L.Name);
    EXPECT_EQ(CellsWhere(L, [](const KEY_MAP_ENTRY &R) { return R.MakeCode == MAKE_CODE_LAYOUT_TOGGLE; }),
              Expected[L.Index]);
  }
  EXPECT_EQ(mFullKeyMap[48].Picture, mNumbersToggleKeyImage);
  EXPECT_EQ(mFullKeyMap[48].Character, 0);
  EXPECT_EQ(mSymbolsKeyMap[36].Picture, mLettersToggleKeyImage);
  EXPECT_EQ(mSymbolsKeyMap[36].Character, 0);
}

TEST(LayoutTables, BlankCellsOnlyInLayoutZero) {
  const std::vector<UINTN> None;
  const std::vector<UINTN> Expected[LAYOUT_COUNT] = {{45, 47, 54, 59}, None, None, None, None};
  for (const LAYOUT_CASE &L : kLayouts) {
    SCOPED_TRACE(L.Name);
    EXPECT_EQ(CellsWhere(L, [](const KEY_MAP_ENTRY &R) { return R.MakeCode == MAKE_CODE_BLANK; }), Expected[L.Index]);
    for (UINTN Cell : Expected[L.Index]) {
      EXPECT_EQ(L.Table[Cell].Character, 0) << "cell " << Cell;
      EXPECT_EQ(L.Table[Cell].Picture, mBlankKeyImage) << "cell " << Cell;
    }
  }
}

// The keys drawn and highlighted as one: Enter, Space and Backspace runs, and
// no other pair of neighbours that a neighbour test would join.
TEST(LayoutTables, MultiCellKeysAreExactlyTheEnterSpaceAndBackspaceRuns) {
  const std::vector<RUN> Expected[LAYOUT_COUNT] = {{{34, 2}, {49, 3}}, {{0, 3}, {18, 2}}, {}, {{50, 2}}, {{37, 3}}};
  const UINT8 ExpectedCode[LAYOUT_COUNT][2] = {{0x1C, 0x39}, {0x0E, 0x1C}, {0, 0}, {0x39, 0}, {0x39, 0}};
  for (const LAYOUT_CASE &L : kLayouts) {
    SCOPED_TRACE(L.Name);
    std::vector<RUN> Runs = FindRuns(L);
    EXPECT_EQ(Runs, Expected[L.Index]);
    for (size_t Run = 0; Run < Runs.size() && Run < 2; ++Run) {
      EXPECT_EQ(L.Table[Runs[Run].first].MakeCode, ExpectedCode[L.Index][Run]);
    }
  }
}

TEST(LayoutTables, NoKeyContinuesIntoTheNextRow) {
  for (const LAYOUT_CASE &L : kLayouts) {
    SCOPED_TRACE(L.Name);
    for (UINTN Row = 1; Row < L.Rows; ++Row) {
      UINTN First = Row * L.Columns;
      EXPECT_FALSE(SameKey(L.Table[First - 1], L.Table[First])) << "cells " << First - 1 << " and " << First;
    }
  }
}

// The joined keys name pictures whose open sides face their neighbours.
TEST(LayoutTables, RunsNamePiecePictures) {
  struct PIECES {
    UINTN Layout;
    UINTN First;
    std::vector<const KEY_CAP_IMAGE *> Pictures;
  };
  const PIECES Cases[] = {
      {LAYOUT_FULL, 34, {mEnterLeftHalfImage, mEnterRightHalfImage}},
      {LAYOUT_FULL, 49, {mKeyPieceLeftImage, mKeyPieceMiddleImage, mKeyPieceRightImage}},
      {LAYOUT_NUMPAD, 0, {mKeyPieceLeftImage, mBackspacePieceImage, mKeyPieceRightImage}},
      {LAYOUT_NUMPAD, 18, {mEnterLeftHalfImage, mEnterRightHalfImage}},
      {LAYOUT_MAIN_BLOCK, 50, {mKeyPieceLeftImage, mKeyPieceRightImage}},
      {LAYOUT_SYMBOLS, 37, {mKeyPieceLeftImage, mKeyPieceMiddleImage, mKeyPieceRightImage}},
  };
  for (const PIECES &Case : Cases) {
    const LAYOUT_CASE &L = Layout(Case.Layout);
    for (size_t Piece = 0; Piece < Case.Pictures.size(); ++Piece) {
      UINTN Cell = Case.First + Piece;
      EXPECT_EQ(PictureName(L.Table[Cell].Picture), PictureName(Case.Pictures[Piece])) << L.Name << " cell " << Cell;
      EXPECT_EQ(L.Table[Cell].Character, 0) << L.Name << " cell " << Cell;
    }
  }
}

TEST(LayoutTables, ModifierCellsSitWhereTheirRecordsExpectThem) {
  struct MODIFIER {
    UINT8 MakeCode;
    const KEY_CAP_IMAGE *Picture;
    std::vector<UINTN> Cells[LAYOUT_COUNT];
  };
  const MODIFIER Modifiers[] = {
      {0x3A, mCapsLockKeyImage, {{24}, {}, {37}, {}, {}}},
      {0x2A, mShiftKeyImage, {{36}, {}, {38}, {49}, {}}},
      {0x1D, mCtrlKeyImage, {{52}, {}, {}, {}, {}}},
      {0x38, mAltKeyImage, {{53}, {}, {}, {}, {}}},
  };
  for (const MODIFIER &Modifier : Modifiers) {
    for (const LAYOUT_CASE &L : kLayouts) {
      SCOPED_TRACE(std::string(L.Name) + " make code " + std::to_string(Modifier.MakeCode));
      UINT8 Code = Modifier.MakeCode;
      EXPECT_EQ(CellsWhere(L, [Code](const KEY_MAP_ENTRY &R) { return R.MakeCode == Code; }), Modifier.Cells[L.Index]);
      for (UINTN Cell : Modifier.Cells[L.Index]) {
        EXPECT_EQ(L.Table[Cell].Picture, Modifier.Picture);
        EXPECT_EQ(L.Table[Cell].Character, 0);
      }
    }
  }
}

// Letter legends come from Character (lower case = Character + 0x20), so a
// letter cell must carry the upper-case letter of its own make code.
TEST(LayoutTables, LetterCellsCarryTheLetterOfTheirMakeCode) {
  const bool HasLetters[LAYOUT_COUNT] = {true, false, true, true, false};
  for (const LAYOUT_CASE &L : kLayouts) {
    SCOPED_TRACE(L.Name);
    std::set<char> Letters;
    for (UINTN Cell = 0; Cell < CellCount(L); ++Cell) {
      const KEY_MAP_ENTRY &Record = L.Table[Cell];
      bool LetterCode = IsLetterMakeCode(Record.MakeCode);
      bool LetterCharacter = Record.Character >= 'A' && Record.Character <= 'Z';
      EXPECT_EQ(LetterCode, LetterCharacter) << "cell " << Cell;
      if (LetterCode) {
        EXPECT_EQ(Record.Character, LetterOfMakeCode(Record.MakeCode)) << "cell " << Cell;
        std::string Picture = std::string("mLetter") + LetterOfMakeCode(Record.MakeCode) + "KeyImage";
        EXPECT_EQ(PictureName(Record.Picture), Picture) << "cell " << Cell;
        EXPECT_TRUE(Letters.insert(static_cast<char>(Record.Character)).second) << "cell " << Cell;
      }
    }
    EXPECT_EQ(Letters.size(), HasLetters[L.Index] ? 26u : 0u);
  }
}

TEST(LayoutTables, SymbolLayoutHasFontLegendsButOnItsPictureKeys) {
  const LAYOUT_CASE &L = Layout(LAYOUT_SYMBOLS);
  const std::set<UINTN> PictureCells = {36, 37, 38, 39, 45, 46};
  for (UINTN Cell = 0; Cell < CellCount(L); ++Cell) {
    EXPECT_EQ(L.Table[Cell].Character == 0, PictureCells.count(Cell) == 1) << "cell " << Cell;
  }
  EXPECT_EQ(mSymbolsKeyMap[45].MakeCode, 0x1C);
  EXPECT_EQ(mSymbolsKeyMap[46].MakeCode, 0x0E);
}

// A shifted symbol is typed as Left Shift plus the make code of the key that
// carries it, so it must send the code of its unshifted partner ("_" aside,
// whose partner "-" sends the keypad code).
TEST(LayoutTables, ShiftedSymbolsShareTheMakeCodeOfTheirUnshiftedKey) {
  const std::pair<char, char> Pairs[] = {{'~', '`'},  {'!', '1'}, {'@', '2'},  {'#', '3'}, {'$', '4'}, {'%', '5'},
                                         {'^', '6'},  {'&', '7'}, {'(', '9'},  {')', '0'}, {'{', '['}, {'}', ']'},
                                         {'|', '\\'}, {':', ';'}, {'"', '\''}, {'<', ','}, {'>', '.'}, {'?', '/'}};
  const LAYOUT_CASE &L = Layout(LAYOUT_SYMBOLS);
  std::map<char, std::vector<UINT8>> CodesOf;
  for (UINTN Cell = 0; Cell < CellCount(L); ++Cell) {
    CodesOf[static_cast<char>(L.Table[Cell].Character)].push_back(L.Table[Cell].MakeCode);
  }
  for (const auto &Pair : Pairs) {
    SCOPED_TRACE(std::string(1, Pair.first) + " and " + std::string(1, Pair.second));
    ASSERT_EQ(CodesOf[Pair.first].size(), 1u);
    ASSERT_EQ(CodesOf[Pair.second].size(), 1u);
    EXPECT_EQ(CodesOf[Pair.first][0], CodesOf[Pair.second][0]);
  }
  ASSERT_EQ(CodesOf['_'].size(), 1u);
  EXPECT_EQ(CodesOf['_'][0], 0x0C);
}
