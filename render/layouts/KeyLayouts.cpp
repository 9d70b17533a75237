// The five built-in layout tables. Each cell names its stored picture, the
// set-1 make code a tap submits and the ASCII legend drawn from the firmware
// font (0: the picture is drawn instead). Nothing writes these tables; the
// selected one is copied into mCurrentKeyMap.
#include "render/layouts/KeyLayouts.h"

#include "render/pictures/KeyPictures.h"

// One record; Reserved stays 0.
#define KEY(Picture, MakeCode, Character) \
  { Picture, MakeCode, Character, 0 }

// Legends that are awkward as character literals in a table.
#define CHAR_DOUBLE_QUOTE 0x22
#define CHAR_AT_SIGN      0x40
#define CHAR_BACKSLASH    0x5C
#define CHAR_GRAVE        0x60
#define CHAR_VERTICAL_BAR 0x7C

// Layout 0: function row, three letter rows, modifiers, arrows and page keys.
// Cells 34-35 form the double-width Enter, 49-51 the Space bar.
// Not formatted: the tables keep each layout row on its lines.
// clang-format off
const KEY_MAP_ENTRY mFullKeyMap[FULL_COLUMNS * FULL_ROWS] = {
    KEY(mF1KeyImage, 0x3B, 0), KEY(mF2KeyImage, 0x3C, 0), KEY(mF3KeyImage, 0x3D, 0), KEY(mF4KeyImage, 0x3E, 0),
    KEY(mF5KeyImage, 0x3F, 0), KEY(mF6KeyImage, 0x40, 0), KEY(mF7KeyImage, 0x41, 0), KEY(mF8KeyImage, 0x42, 0),
    KEY(mF9KeyImage, 0x43, 0), KEY(mF10KeyImage, 0x44, 0), KEY(mF11KeyImage, 0x57, 0), KEY(mF12KeyImage, 0x58, 0),

    KEY(mEscKeyImage, 0x01, 0), KEY(mLetterQKeyImage, 0x10, 'Q'), KEY(mLetterWKeyImage, 0x11, 'W'),
    KEY(mLetterEKeyImage, 0x12, 'E'), KEY(mLetterRKeyImage, 0x13, 'R'), KEY(mLetterTKeyImage, 0x14, 'T'),
    KEY(mLetterYKeyImage, 0x15, 'Y'), KEY(mLetterUKeyImage, 0x16, 'U'), KEY(mLetterIKeyImage, 0x17, 'I'),
    KEY(mLetterOKeyImage, 0x18, 'O'), KEY(mLetterPKeyImage, 0x19, 'P'), KEY(mBackspaceKeyImage, 0x0E, 0),

    KEY(mCapsLockKeyImage, 0x3A, 0), KEY(mLetterAKeyImage, 0x1E, 'A'), KEY(mLetterSKeyImage, 0x1F, 'S'),
    KEY(mLetterDKeyImage, 0x20, 'D'), KEY(mLetterFKeyImage, 0x21, 'F'), KEY(mLetterGKeyImage, 0x22, 'G'),
    KEY(mLetterHKeyImage, 0x23, 'H'), KEY(mLetterJKeyImage, 0x24, 'J'), KEY(mLetterKKeyImage, 0x25, 'K'),
    KEY(mLetterLKeyImage, 0x26, 'L'), KEY(mEnterLeftHalfImage, 0x1C, 0), KEY(mEnterRightHalfImage, 0x1C, 0),

    KEY(mShiftKeyImage, 0x2A, 0), KEY(mLetterZKeyImage, 0x2C, 'Z'), KEY(mLetterXKeyImage, 0x2D, 'X'),
    KEY(mLetterCKeyImage, 0x2E, 'C'), KEY(mLetterVKeyImage, 0x2F, 'V'), KEY(mLetterBKeyImage, 0x30, 'B'),
    KEY(mLetterNKeyImage, 0x31, 'N'), KEY(mLetterMKeyImage, 0x32, 'M'), KEY(mUpKeyImage, 0x48, 0),
    KEY(mBlankKeyImage, 0x00, 0), KEY(mPageUpKeyImage, 0x49, 0), KEY(mBlankKeyImage, 0x00, 0),

    KEY(mNumbersToggleKeyImage, 0xFF, 0), KEY(mKeyPieceLeftImage, 0x39, 0), KEY(mKeyPieceMiddleImage, 0x39, 0),
    KEY(mKeyPieceRightImage, 0x39, 0), KEY(mCtrlKeyImage, 0x1D, 0), KEY(mAltKeyImage, 0x38, 0),
    KEY(mBlankKeyImage, 0x00, 0), KEY(mLeftKeyImage, 0x4B, 0), KEY(mDownKeyImage, 0x50, 0),
    KEY(mRightKeyImage, 0x4D, 0), KEY(mPageDownKeyImage, 0x51, 0), KEY(mBlankKeyImage, 0x00, 0),
};

// Layout 1: numeric pad. Digits, slash and point send the main-block codes;
// only "*", "-" and "+" send keypad codes. Cells 0-2 form Backspace, 18-19
// the double-width Enter.
const KEY_MAP_ENTRY mNumPadKeyMap[NUMPAD_COLUMNS * NUMPAD_ROWS] = {
    KEY(mKeyPieceLeftImage, 0x0E, 0), KEY(mBackspacePieceImage, 0x0E, 0), KEY(mKeyPieceRightImage, 0x0E, 0),
    KEY(mPadDivideKeyImage, 0x35, '/'),

    KEY(mDigit7KeyImage, 0x08, '7'), KEY(mDigit8KeyImage, 0x09, '8'), KEY(mDigit9KeyImage, 0x0A, '9'),
    KEY(mPadMultiplyKeyImage, 0x37, '*'),

    KEY(mDigit4KeyImage, 0x05, '4'), KEY(mDigit5KeyImage, 0x06, '5'), KEY(mDigit6KeyImage, 0x07, '6'),
    KEY(mPadMinusKeyImage, 0x4A, '-'),

    KEY(mDigit1KeyImage, 0x02, '1'), KEY(mDigit2KeyImage, 0x03, '2'), KEY(mDigit3KeyImage, 0x04, '3'),
    KEY(mPadPlusKeyImage, 0x4E, '+'),

    KEY(mDigit0KeyImage, 0x0B, '0'), KEY(mPadPeriodKeyImage, 0x34, '.'), KEY(mEnterLeftHalfImage, 0x1C, 0),
    KEY(mEnterRightHalfImage, 0x1C, 0),
};

// Layout 2: digits (stored pictures) over three letter rows; the one-cell
// Enter is the last record.
const KEY_MAP_ENTRY mCompactKeyMap[COMPACT_COLUMNS * COMPACT_ROWS] = {
    KEY(mDigit1KeyImage, 0x02, 0), KEY(mDigit2KeyImage, 0x03, 0), KEY(mDigit3KeyImage, 0x04, 0),
    KEY(mDigit4KeyImage, 0x05, 0), KEY(mDigit5KeyImage, 0x06, 0), KEY(mDigit6KeyImage, 0x07, 0),
    KEY(mDigit7KeyImage, 0x08, 0), KEY(mDigit8KeyImage, 0x09, 0), KEY(mDigit9KeyImage, 0x0A, 0),
    KEY(mDigit0KeyImage, 0x0B, 0),

    KEY(mLetterQKeyImage, 0x10, 'Q'), KEY(mLetterWKeyImage, 0x11, 'W'), KEY(mLetterEKeyImage, 0x12, 'E'),
    KEY(mLetterRKeyImage, 0x13, 'R'), KEY(mLetterTKeyImage, 0x14, 'T'), KEY(mLetterYKeyImage, 0x15, 'Y'),
    KEY(mLetterUKeyImage, 0x16, 'U'), KEY(mLetterIKeyImage, 0x17, 'I'), KEY(mLetterOKeyImage, 0x18, 'O'),
    KEY(mLetterPKeyImage, 0x19, 'P'),

    KEY(mLetterAKeyImage, 0x1E, 'A'), KEY(mLetterSKeyImage, 0x1F, 'S'), KEY(mLetterDKeyImage, 0x20, 'D'),
    KEY(mLetterFKeyImage, 0x21, 'F'), KEY(mLetterGKeyImage, 0x22, 'G'), KEY(mLetterHKeyImage, 0x23, 'H'),
    KEY(mLetterJKeyImage, 0x24, 'J'), KEY(mLetterKKeyImage, 0x25, 'K'), KEY(mLetterLKeyImage, 0x26, 'L'),
    KEY(mBackspaceKeyImage, 0x0E, 0),

    KEY(mLetterZKeyImage, 0x2C, 'Z'), KEY(mLetterXKeyImage, 0x2D, 'X'), KEY(mLetterCKeyImage, 0x2E, 'C'),
    KEY(mLetterVKeyImage, 0x2F, 'V'), KEY(mLetterBKeyImage, 0x30, 'B'), KEY(mLetterNKeyImage, 0x31, 'N'),
    KEY(mLetterMKeyImage, 0x32, 'M'), KEY(mCapsLockKeyImage, 0x3A, 0), KEY(mShiftKeyImage, 0x2A, 0),
    KEY(mEnterKeyImage, 0x1C, 0),
};

// Layout 3: the main block. Digit and punctuation cells show both symbols
// and send the make code alone. Cell 38 is Enter, 50-51 the Space bar.
const KEY_MAP_ENTRY mMainBlockKeyMap[MAIN_BLOCK_COLUMNS * MAIN_BLOCK_ROWS] = {
    KEY(mShiftedDigit1KeyImage, 0x02, 0), KEY(mShiftedDigit2KeyImage, 0x03, 0),
    KEY(mShiftedDigit3KeyImage, 0x04, 0), KEY(mShiftedDigit4KeyImage, 0x05, 0),
    KEY(mShiftedDigit5KeyImage, 0x06, 0), KEY(mShiftedDigit6KeyImage, 0x07, 0),
    KEY(mShiftedDigit7KeyImage, 0x08, 0), KEY(mShiftedDigit8KeyImage, 0x09, 0),
    KEY(mShiftedDigit9KeyImage, 0x0A, 0), KEY(mShiftedDigit0KeyImage, 0x0B, 0),
    KEY(mMinusKeyImage, 0x0C, 0), KEY(mEqualsKeyImage, 0x0D, 0), KEY(mBackspaceKeyImage, 0x0E, 0),

    KEY(mLetterQKeyImage, 0x10, 'Q'), KEY(mLetterWKeyImage, 0x11, 'W'), KEY(mLetterEKeyImage, 0x12, 'E'),
    KEY(mLetterRKeyImage, 0x13, 'R'), KEY(mLetterTKeyImage, 0x14, 'T'), KEY(mLetterYKeyImage, 0x15, 'Y'),
    KEY(mLetterUKeyImage, 0x16, 'U'), KEY(mLetterIKeyImage, 0x17, 'I'), KEY(mLetterOKeyImage, 0x18, 'O'),
    KEY(mLetterPKeyImage, 0x19, 'P'), KEY(mLeftBracketKeyImage, 0x1A, 0), KEY(mRightBracketKeyImage, 0x1B, 0),
    KEY(mBackslashKeyImage, 0x2B, 0),

    KEY(mLetterAKeyImage, 0x1E, 'A'), KEY(mLetterSKeyImage, 0x1F, 'S'), KEY(mLetterDKeyImage, 0x20, 'D'),
    KEY(mLetterFKeyImage, 0x21, 'F'), KEY(mLetterGKeyImage, 0x22, 'G'), KEY(mLetterHKeyImage, 0x23, 'H'),
    KEY(mLetterJKeyImage, 0x24, 'J'), KEY(mLetterKKeyImage, 0x25, 'K'), KEY(mLetterLKeyImage, 0x26, 'L'),
    KEY(mSemicolonKeyImage, 0x27, 0), KEY(mQuoteKeyImage, 0x28, 0), KEY(mGraveKeyImage, 0x29, 0),
    KEY(mEnterKeyImage, 0x1C, 0),

    KEY(mLetterZKeyImage, 0x2C, 'Z'), KEY(mLetterXKeyImage, 0x2D, 'X'), KEY(mLetterCKeyImage, 0x2E, 'C'),
    KEY(mLetterVKeyImage, 0x2F, 'V'), KEY(mLetterBKeyImage, 0x30, 'B'), KEY(mLetterNKeyImage, 0x31, 'N'),
    KEY(mLetterMKeyImage, 0x32, 'M'), KEY(mCommaKeyImage, 0x33, 0), KEY(mPeriodKeyImage, 0x34, 0),
    KEY(mSlashKeyImage, 0x35, 0), KEY(mShiftKeyImage, 0x2A, 0), KEY(mKeyPieceLeftImage, 0x39, 0),
    KEY(mKeyPieceRightImage, 0x39, 0),
};

// Layout 4: symbols and a digit block, all with font legends. Shifted
// symbols share the make code of their unshifted key; the poll timer adds
// the Left Shift by Character. Cell 36 toggles back to layout 0, 37-39 are
// the Space bar, 45 Enter.
const KEY_MAP_ENTRY mSymbolsKeyMap[SYMBOLS_COLUMNS * SYMBOLS_ROWS] = {
    KEY(mGraveKeyImage, 0x29, '~'), KEY(mShiftedDigit1KeyImage, 0x02, '!'),
    KEY(mShiftedDigit2KeyImage, 0x03, CHAR_AT_SIGN), KEY(mShiftedDigit3KeyImage, 0x04, '#'),
    KEY(mShiftedDigit4KeyImage, 0x05, '$'), KEY(mShiftedDigit5KeyImage, 0x06, '%'),
    KEY(mShiftedDigit6KeyImage, 0x07, '^'), KEY(mShiftedDigit7KeyImage, 0x08, '&'),
    KEY(mPadPlusKeyImage, 0x4E, '+'), KEY(mShiftedDigit1KeyImage, 0x02, '1'),
    KEY(mShiftedDigit2KeyImage, 0x03, '2'), KEY(mShiftedDigit3KeyImage, 0x04, '3'),

    KEY(mGraveKeyImage, 0x29, CHAR_GRAVE), KEY(mShiftedDigit9KeyImage, 0x0A, '('),
    KEY(mShiftedDigit0KeyImage, 0x0B, ')'), KEY(mLeftBracketKeyImage, 0x1A, '{'),
    KEY(mRightBracketKeyImage, 0x1B, '}'), KEY(mLeftBracketKeyImage, 0x1A, '['),
    KEY(mRightBracketKeyImage, 0x1B, ']'), KEY(mEqualsKeyImage, 0x0D, '='), KEY(mPadMinusKeyImage, 0x4A, '-'),
    KEY(mDigit4KeyImage, 0x05, '4'), KEY(mDigit5KeyImage, 0x06, '5'), KEY(mDigit6KeyImage, 0x07, '6'),

    KEY(mMinusKeyImage, 0x0C, '_'), KEY(mSemicolonKeyImage, 0x27, ';'), KEY(mSemicolonKeyImage, 0x27, ':'),
    KEY(mQuoteKeyImage, 0x28, CHAR_DOUBLE_QUOTE), KEY(mQuoteKeyImage, 0x28, '\''),
    KEY(mPeriodKeyImage, 0x34, '.'), KEY(mCommaKeyImage, 0x33, ','),
    KEY(mBackslashKeyImage, 0x2B, CHAR_VERTICAL_BAR), KEY(mPadMultiplyKeyImage, 0x37, '*'),
    KEY(mDigit7KeyImage, 0x08, '7'), KEY(mDigit8KeyImage, 0x09, '8'), KEY(mDigit9KeyImage, 0x0A, '9'),

    KEY(mLettersToggleKeyImage, 0xFF, 0), KEY(mKeyPieceLeftImage, 0x39, 0), KEY(mKeyPieceMiddleImage, 0x39, 0),
    KEY(mKeyPieceRightImage, 0x39, 0), KEY(mBackslashKeyImage, 0x2B, CHAR_BACKSLASH),
    KEY(mCommaKeyImage, 0x33, '<'), KEY(mPeriodKeyImage, 0x34, '>'), KEY(mSlashKeyImage, 0x35, '?'),
    KEY(mPadDivideKeyImage, 0x35, '/'), KEY(mEnterKeyImage, 0x1C, 0), KEY(mBackspaceKeyImage, 0x0E, 0),
    KEY(mShiftedDigit0KeyImage, 0x0B, '0'),
};
// clang-format on

STATIC const KEY_LAYOUT mKeyLayouts[LAYOUT_COUNT] = {
    {mFullKeyMap, FULL_COLUMNS, FULL_ROWS},          {mNumPadKeyMap, NUMPAD_COLUMNS, NUMPAD_ROWS},
    {mCompactKeyMap, COMPACT_COLUMNS, COMPACT_ROWS}, {mMainBlockKeyMap, MAIN_BLOCK_COLUMNS, MAIN_BLOCK_ROWS},
    {mSymbolsKeyMap, SYMBOLS_COLUMNS, SYMBOLS_ROWS},
};

// The table and grid of a layout index; values outside 1..4 give layout 0.
const KEY_LAYOUT *GetKeyLayout(UINTN LayoutIndex) {
  return LayoutIndex < LAYOUT_COUNT ? &mKeyLayouts[LayoutIndex] : &mKeyLayouts[LAYOUT_FULL];
}
