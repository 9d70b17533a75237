// The driver's key and button pictures. Each array is painted by a builder
// below at compile time and stored as raw pixels; only rows 4..33 and
// columns 4..27 of a key picture reach the screen, so every legend sits
// inside that centre.
#include "render/pictures/KeyPictures.h"

#include "render/pictures/KeyPictureBuilder.h"

namespace KeyArt {
namespace {

typedef PICTURE<KEY_PICTURE_WIDTH, KEY_PICTURE_HEIGHT> KEY_38;

// A letter key: the capital at the top left, the small letter at the bottom right.
constexpr KEY_38 LetterKey(CHAR8 Capital) {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook);
  const CHAR8 Small = static_cast<CHAR8>(Capital - 'A' + 'a');
  Require(GlyphWidth(mMainFont, Capital) <= 14 && GlyphWidth(mMainFont, Small) <= 9);
  DrawGlyph(P, mMainFont, Capital, 7, 7, KEY_LEGEND_COLOR);
  DrawGlyph(P, mMainFont, Small, 25 - GlyphWidth(mMainFont, Small), 22, KEY_LEGEND_COLOR);
  return P;
}

// A digit key of the top row: the shifted symbol at the top left, the digit at the bottom right.
constexpr KEY_38 ShiftedDigitKey(CHAR8 Symbol, CHAR8 Digit) {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook);
  Require(GlyphWidth(mMainFont, Symbol) <= 8 && GlyphWidth(mMainFont, Digit) <= 9);
  DrawGlyph(P, mMainFont, Symbol, 7, 7, KEY_LEGEND_COLOR);
  DrawGlyph(P, mMainFont, Digit, 25 - GlyphWidth(mMainFont, Digit), 22, KEY_LEGEND_COLOR);
  return P;
}

// A symbol key: the shifted symbol above the unshifted one, both at the left.
constexpr KEY_38 SymbolPairKey(CHAR8 Shifted, CHAR8 Unshifted) {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook);
  Require(GlyphWidth(mMainFont, Shifted) <= 9 && GlyphWidth(mMainFont, Unshifted) <= 11);
  // The underscore hangs below the other symbols' baseline, on the last row
  // of the upper box, so that it cannot pass for a second minus.
  DrawGlyph(P, mMainFont, Shifted, 7, Shifted == '_' ? 9 : 7, KEY_LEGEND_COLOR);
  DrawGlyph(P, mMainFont, Unshifted, 7, 22, KEY_LEGEND_COLOR);
  return P;
}

// A key with one line of text centred between columns Left and Right, from row Top.
template <UINTN H = KEY_PICTURE_HEIGHT>
constexpr PICTURE<KEY_PICTURE_WIDTH, H> TextKey(const KEY_FONT &Font, const CHAR8 *Text, UINTN Gap, UINTN Left,
                                                UINTN Right, UINTN Top, const KEY_LOOK &Look = kNormalLook,
                                                UINTN BottomFrame = 2) {
  PICTURE<KEY_PICTURE_WIDTH, H> P = KeyBase<H>(Look, 0, BottomFrame);
  DrawTextCentred(P, Font, Text, Gap, Left, Right, Top, Look.Legend);
  return P;
}

// A digit alone, centred.
constexpr KEY_38 DigitKey(CHAR8 Digit) {
  const CHAR8 Text[] = {Digit, 0};
  return TextKey(mMainFont, Text, 0, 11, 20, 14);
}

// A function key legend, centred; F4 is stored with a one-row bottom frame.
template <UINTN H = KEY_PICTURE_HEIGHT>
constexpr PICTURE<KEY_PICTURE_WIDTH, H> FunctionKey(const CHAR8 *Text) {
  return TextKey<H>(mMainFont, Text, 1, 6, 25, 14, kNormalLook, H == 37 ? 1 : 2);
}

// The word keys (CAP, ESC, ENT, Shift, Ctrl, Alt): one line of the small font on rows 16..21.
template <UINTN H = KEY_PICTURE_HEIGHT>
constexpr PICTURE<KEY_PICTURE_WIDTH, H> WordKey(const CHAR8 *Text, UINTN Gap, UINTN Left, UINTN Right,
                                                const KEY_LOOK &Look) {
  return TextKey<H>(mSmallFont, Text, Gap, Left, Right, 16, Look);
}

// A keypad operator at the top left.
constexpr KEY_38 PadSymbolKey(CHAR8 Symbol) {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook);
  DrawGlyph(P, mPadFont, Symbol, 7, 8, KEY_LEGEND_COLOR);
  return P;
}

// The keypad point: a five-pixel dot around (15, 18).
constexpr KEY_38 PadPeriodKey() {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook);
  FillBox(P, 15, 17, 15, 19, KEY_LEGEND_COLOR);
  FillBox(P, 14, 18, 16, 18, KEY_LEGEND_COLOR);
  return P;
}

// An arrow key.
constexpr KEY_38 ArrowKey(ARROW_DIRECTION Direction) {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook);
  switch (Direction) {
    case ArrowUp:
      DrawArrow(P, ArrowUp, 11, 26, 15, 5, KEY_LEGEND_COLOR);
      break;
    case ArrowDown:
      DrawArrow(P, ArrowDown, 26, 11, 15, 5, KEY_LEGEND_COLOR);
      break;
    case ArrowLeft:
      DrawArrow(P, ArrowLeft, 8, 23, 18, 5, KEY_LEGEND_COLOR);
      break;
    case ArrowRight:
      DrawArrow(P, ArrowRight, 23, 8, 18, 5, KEY_LEGEND_COLOR);
      break;
  }
  return P;
}

// Backspace: "BKS" over a left arrow; the piece of a three-cell Backspace is open on both sides.
constexpr KEY_38 BackspaceKey(UINT8 Open) {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook, Open);
  DrawTextCentred(P, mSmallCapitalFont, "BKS", 2, 5, 26, 12, KEY_LEGEND_COLOR);
  DrawArrow(P, ArrowLeft, 6, 23, 22, 4, KEY_LEGEND_COLOR);
  return P;
}

// Page Up and Page Down: two lines, "Pg" over "Up" or "Dn".
constexpr KEY_38 PageKey(const CHAR8 *SecondLine) {
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook);
  DrawTextCentred(P, mMainFont, "Pg", 1, 9, 22, 7, KEY_LEGEND_COLOR);
  DrawTextCentred(P, mMainFont, SecondLine, 1, 9, 22, 19, KEY_LEGEND_COLOR);
  return P;
}

// The legend of the double-width Enter: "ENTER" on a face without frame.
constexpr PICTURE<ENTER_LEGEND_WIDTH, ENTER_LEGEND_HEIGHT> EnterLegend() {
  PICTURE<ENTER_LEGEND_WIDTH, ENTER_LEGEND_HEIGHT> P{};
  FillBox(P, 0, 0, ENTER_LEGEND_WIDTH - 1, ENTER_LEGEND_HEIGHT - 1, KEY_FACE_COLOR);
  DrawTextCentred(P, mSmallFont, "ENTER", 2, 9, 46, 12, KEY_LEGEND_COLOR);
  return P;
}

// One half of a two-cell Enter key as it looks whole: the wide key with the
// Enter legend at its centre, cut at the join.
constexpr KEY_38 EnterHalf(bool RightHalf) {
  constexpr PICTURE<ENTER_LEGEND_WIDTH, ENTER_LEGEND_HEIGHT> Legend = EnterLegend();
  KEY_38 P = KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook, RightHalf ? kOpenLeft : kOpenRight);
  const UINTN First = RightHalf ? KEY_PICTURE_WIDTH : 0;
  for (UINTN Y = 0; Y < ENTER_LEGEND_HEIGHT; Y++) {
    for (UINTN X = 0; X < ENTER_LEGEND_WIDTH; X++) {
      const UINTN WideX = X + 4;
      if (WideX >= First && WideX < First + KEY_PICTURE_WIDTH) {
        P.Pixels[(Y + 4) * KEY_PICTURE_WIDTH + WideX - First] = Legend.Pixels[Y * ENTER_LEGEND_WIDTH + X];
      }
    }
  }
  return P;
}

typedef PICTURE<BUTTON_WIDTH, BUTTON_HEIGHT> BUTTON;

// The button frame: side columns, a dark and a light band above the panel,
// the panel on rows 4..PanelLastRow, a dark and a light band below it, and
// whatever rows remain like the top row.
constexpr BUTTON ButtonBase(UINTN PanelLastRow) {
  BUTTON P{};
  FillBox(P, 0, 0, BUTTON_WIDTH - 1, BUTTON_HEIGHT - 1, kButtonSide);
  FillBox(P, 2, 0, BUTTON_WIDTH - 3, BUTTON_HEIGHT - 1, kButtonDark);
  FillBox(P, 2, 2, BUTTON_WIDTH - 3, 3, kButtonLight);
  FillBox(P, 2, 4, BUTTON_WIDTH - 3, PanelLastRow, kButtonLight);
  FillBox(P, 4, 4, BUTTON_WIDTH - 5, PanelLastRow, kButtonPanel);
  FillBox(P, 2, PanelLastRow + 3, BUTTON_WIDTH - 3, PanelLastRow + 4, kButtonLight);
  return P;
}

// The Esc button: "Esc" in cream on the panel.
constexpr BUTTON EscButton() {
  BUTTON P = ButtonBase(34);
  DrawGlyph(P, mEscCapitalFont, 'E', 11, 8, kButtonCream);
  DrawGlyph(P, mEscSmallFont, 's', 23, 14, kButtonCream);
  DrawGlyph(P, mEscSmallFont, 'c', 35, 14, kButtonCream);
  return P;
}

// The keyboard button: a small keyboard of three key rows in the given colour.
constexpr BUTTON KeyboardButton(COLOR Keys) {
  struct KEY_SPAN {
    UINT8 Left;
    UINT8 Right;
  };
  constexpr KEY_SPAN kTopRow[] = {{6, 11}, {15, 20}, {24, 29}, {33, 38}, {42, 47}};
  constexpr KEY_SPAN kMiddleRow[] = {{6, 13}, {16, 21}, {24, 29}, {32, 37}, {40, 47}};
  constexpr KEY_SPAN kBottomRow[] = {{6, 11}, {18, 35}, {42, 47}};
  BUTTON P = ButtonBase(35);
  for (const KEY_SPAN &Key : kTopRow) {
    FillBox(P, Key.Left, 7, Key.Right, 12, Keys);
  }
  for (const KEY_SPAN &Key : kMiddleRow) {
    FillBox(P, Key.Left, 17, Key.Right, 22, Keys);
  }
  for (const KEY_SPAN &Key : kBottomRow) {
    FillBox(P, Key.Left, 27, Key.Right, 32, Keys);
  }
  return P;
}

}  // namespace
}  // namespace KeyArt

using namespace KeyArt;

// Buttons and the double-width Enter legend.
KEY_PICTURE(mEscButtonImage, 2160, EscButton());
KEY_PICTURE(mKeyboardButtonActiveImage, 2160, KeyboardButton(kButtonGreen));
KEY_PICTURE(mKeyboardButtonInactiveImage, 2160, KeyboardButton(kButtonCream));
KEY_PICTURE(mEnterLegendImage, 1680, EnterLegend());

// Letters.
KEY_PICTURE(mLetterAKeyImage, 1216, LetterKey('A'));
KEY_PICTURE(mLetterBKeyImage, 1216, LetterKey('B'));
KEY_PICTURE(mLetterCKeyImage, 1216, LetterKey('C'));
KEY_PICTURE(mLetterDKeyImage, 1216, LetterKey('D'));
KEY_PICTURE(mLetterEKeyImage, 1216, LetterKey('E'));
KEY_PICTURE(mLetterFKeyImage, 1216, LetterKey('F'));
KEY_PICTURE(mLetterGKeyImage, 1216, LetterKey('G'));
KEY_PICTURE(mLetterHKeyImage, 1216, LetterKey('H'));
KEY_PICTURE(mLetterIKeyImage, 1216, LetterKey('I'));
KEY_PICTURE(mLetterJKeyImage, 1216, LetterKey('J'));
KEY_PICTURE(mLetterKKeyImage, 1216, LetterKey('K'));
KEY_PICTURE(mLetterLKeyImage, 1216, LetterKey('L'));
KEY_PICTURE(mLetterMKeyImage, 1216, LetterKey('M'));
KEY_PICTURE(mLetterNKeyImage, 1216, LetterKey('N'));
KEY_PICTURE(mLetterOKeyImage, 1216, LetterKey('O'));
KEY_PICTURE(mLetterPKeyImage, 1216, LetterKey('P'));
KEY_PICTURE(mLetterQKeyImage, 1216, LetterKey('Q'));
KEY_PICTURE(mLetterRKeyImage, 1216, LetterKey('R'));
KEY_PICTURE(mLetterSKeyImage, 1216, LetterKey('S'));
KEY_PICTURE(mLetterTKeyImage, 1216, LetterKey('T'));
KEY_PICTURE(mLetterUKeyImage, 1216, LetterKey('U'));
KEY_PICTURE(mLetterVKeyImage, 1216, LetterKey('V'));
KEY_PICTURE(mLetterWKeyImage, 1216, LetterKey('W'));
KEY_PICTURE(mLetterXKeyImage, 1216, LetterKey('X'));
KEY_PICTURE(mLetterYKeyImage, 1216, LetterKey('Y'));
KEY_PICTURE(mLetterZKeyImage, 1216, LetterKey('Z'));

// Arrows.
KEY_PICTURE(mUpKeyImage, 1216, ArrowKey(ArrowUp));
KEY_PICTURE(mDownKeyImage, 1216, ArrowKey(ArrowDown));
KEY_PICTURE(mLeftKeyImage, 1216, ArrowKey(ArrowLeft));
KEY_PICTURE(mRightKeyImage, 1216, ArrowKey(ArrowRight));

// Editing and modifier keys.
KEY_PICTURE(mBackspaceKeyImage, 1216, BackspaceKey(0));
KEY_PICTURE(mBackspacePieceImage, 1216, BackspaceKey(kOpenLeft | kOpenRight));
KEY_PICTURE(mEnterKeyImage, 1216, WordKey("ENT", 2, 5, 26, kNormalLook));
KEY_PICTURE(mEnterLeftHalfImage, 1216, EnterHalf(false));
KEY_PICTURE(mEnterRightHalfImage, 1216, EnterHalf(true));
KEY_PICTURE(mEscKeyImage, 1216, WordKey("ESC", 2, 5, 26, kNormalLook));
KEY_PICTURE(mCapsLockKeyImage, 1216, WordKey("CAP", 2, 5, 26, kNormalLook));
KEY_PICTURE(mCapsLockOnKeyImage, 1216, WordKey("CAP", 2, 5, 26, kInvertedLook));

// Digits with their shifted symbols, then the digits alone.
KEY_PICTURE(mShiftedDigit1KeyImage, 1216, ShiftedDigitKey('!', '1'));
KEY_PICTURE(mShiftedDigit2KeyImage, 1216, ShiftedDigitKey('@', '2'));
KEY_PICTURE(mShiftedDigit3KeyImage, 1216, ShiftedDigitKey('#', '3'));
KEY_PICTURE(mShiftedDigit4KeyImage, 1216, ShiftedDigitKey('$', '4'));
KEY_PICTURE(mShiftedDigit5KeyImage, 1216, ShiftedDigitKey('%', '5'));
KEY_PICTURE(mShiftedDigit6KeyImage, 1216, ShiftedDigitKey('^', '6'));
KEY_PICTURE(mShiftedDigit7KeyImage, 1216, ShiftedDigitKey('&', '7'));
KEY_PICTURE(mShiftedDigit8KeyImage, 1216, ShiftedDigitKey('*', '8'));
KEY_PICTURE(mShiftedDigit9KeyImage, 1216, ShiftedDigitKey('(', '9'));
KEY_PICTURE(mShiftedDigit0KeyImage, 1216, ShiftedDigitKey(')', '0'));
KEY_PICTURE(mDigit1KeyImage, 1216, DigitKey('1'));
KEY_PICTURE(mDigit2KeyImage, 1216, DigitKey('2'));
KEY_PICTURE(mDigit3KeyImage, 1216, DigitKey('3'));
KEY_PICTURE(mDigit4KeyImage, 1216, DigitKey('4'));
KEY_PICTURE(mDigit5KeyImage, 1216, DigitKey('5'));
KEY_PICTURE(mDigit6KeyImage, 1216, DigitKey('6'));
KEY_PICTURE(mDigit7KeyImage, 1216, DigitKey('7'));
KEY_PICTURE(mDigit8KeyImage, 1216, DigitKey('8'));
KEY_PICTURE(mDigit9KeyImage, 1216, DigitKey('9'));
KEY_PICTURE(mDigit0KeyImage, 1216, DigitKey('0'));

// Function keys; F4 is stored 37 rows high.
KEY_PICTURE(mF1KeyImage, 1216, FunctionKey("F1"));
KEY_PICTURE(mF2KeyImage, 1216, FunctionKey("F2"));
KEY_PICTURE(mF3KeyImage, 1216, FunctionKey("F3"));
KEY_PICTURE(mF4KeyImage, 1184, FunctionKey<37>("F4"));
KEY_PICTURE(mF5KeyImage, 1216, FunctionKey("F5"));
KEY_PICTURE(mF6KeyImage, 1216, FunctionKey("F6"));
KEY_PICTURE(mF7KeyImage, 1216, FunctionKey("F7"));
KEY_PICTURE(mF8KeyImage, 1216, FunctionKey("F8"));
KEY_PICTURE(mF9KeyImage, 1216, FunctionKey("F9"));
KEY_PICTURE(mF10KeyImage, 1216, FunctionKey("F10"));
KEY_PICTURE(mF11KeyImage, 1216, FunctionKey("F11"));
KEY_PICTURE(mF12KeyImage, 1216, FunctionKey("F12"));

// Symbol pairs and the keypad point.
KEY_PICTURE(mMinusKeyImage, 1216, SymbolPairKey('_', '-'));
KEY_PICTURE(mEqualsKeyImage, 1216, SymbolPairKey('+', '='));
KEY_PICTURE(mLeftBracketKeyImage, 1216, SymbolPairKey('{', '['));
KEY_PICTURE(mRightBracketKeyImage, 1216, SymbolPairKey('}', ']'));
KEY_PICTURE(mSemicolonKeyImage, 1216, SymbolPairKey(':', ';'));
KEY_PICTURE(mQuoteKeyImage, 1216, SymbolPairKey('"', '\''));
KEY_PICTURE(mCommaKeyImage, 1216, SymbolPairKey('<', ','));
KEY_PICTURE(mPeriodKeyImage, 1216, SymbolPairKey('>', '.'));
KEY_PICTURE(mPadPeriodKeyImage, 1216, PadPeriodKey());
KEY_PICTURE(mSlashKeyImage, 1216, SymbolPairKey('?', '/'));
KEY_PICTURE(mGraveKeyImage, 1216, SymbolPairKey('~', '`'));
KEY_PICTURE(mBackslashKeyImage, 1216, SymbolPairKey('|', '\\'));

// Modifiers and their latched looks; Shift and Ctrl are stored 39 rows high.
KEY_PICTURE(mShiftKeyImage, 1248, WordKey<39>("Shift", 1, 5, 26, kNormalLook));
KEY_PICTURE(mShiftLatchedKeyImage, 1248, WordKey<39>("Shift", 1, 5, 26, kInvertedLook));
KEY_PICTURE(mCtrlKeyImage, 1248, WordKey<39>("Ctrl", 1, 7, 24, kNormalLook));
KEY_PICTURE(mCtrlLatchedKeyImage, 1248, WordKey<39>("Ctrl", 1, 7, 24, kInvertedLook));
KEY_PICTURE(mAltKeyImage, 1216, WordKey("Alt", 1, 7, 24, kNormalLook));
KEY_PICTURE(mAltLatchedKeyImage, 1216, WordKey("Alt", 1, 7, 24, kInvertedLook));

// Keypad operators.
KEY_PICTURE(mPadPlusKeyImage, 1216, PadSymbolKey('+'));
KEY_PICTURE(mPadMinusKeyImage, 1216, PadSymbolKey('-'));
KEY_PICTURE(mPadMultiplyKeyImage, 1216, PadSymbolKey('*'));
KEY_PICTURE(mPadDivideKeyImage, 1216, PadSymbolKey('/'));

// Pieces of multi-cell keys, page keys, layout toggles and the blank key.
KEY_PICTURE(mKeyPieceLeftImage, 1216, KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook, kOpenRight));
KEY_PICTURE(mKeyPieceMiddleImage, 1216, KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook, kOpenLeft | kOpenRight));
KEY_PICTURE(mKeyPieceRightImage, 1216, KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook, kOpenLeft));
KEY_PICTURE(mPageDownKeyImage, 1216, PageKey("Dn"));
KEY_PICTURE(mPageUpKeyImage, 1216, PageKey("Up"));
KEY_PICTURE(mNumbersToggleKeyImage, 1216, TextKey(mThinFont, "123", 2, 7, 25, 12));
KEY_PICTURE(mLettersToggleKeyImage, 1216, TextKey(mThinFont, "abc", 3, 5, 25, 13));
KEY_PICTURE(mBlankKeyImage, 1216, KeyBase<KEY_PICTURE_HEIGHT>(kNormalLook));
