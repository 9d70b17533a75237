// The one list of the stored key and button pictures, in catalogue order:
// X(Name, Width, Height, Builder). The declarations, the definitions, the
// catalogue of the tests and tools all expand it, so a picture is added,
// renamed or resized here alone. Builder is the compile-time painting call
// (KeyPictures.cpp); the other expansions ignore it.
#pragma once

#define KEY_PICTURE_LIST(X)                                                        \
  /* Buttons and the double-width Enter legend. */                                 \
  X(mEscButtonImage, 54, 40, EscButton())                                          \
  X(mKeyboardButtonActiveImage, 54, 40, KeyboardButton(kButtonGreen))              \
  X(mKeyboardButtonInactiveImage, 54, 40, KeyboardButton(kButtonCream))            \
  X(mEnterLegendImage, 56, 30, EnterLegend())                                      \
  /* Letters. */                                                                   \
  X(mLetterAKeyImage, 32, 38, LetterKey('A'))                                      \
  X(mLetterBKeyImage, 32, 38, LetterKey('B'))                                      \
  X(mLetterCKeyImage, 32, 38, LetterKey('C'))                                      \
  X(mLetterDKeyImage, 32, 38, LetterKey('D'))                                      \
  X(mLetterEKeyImage, 32, 38, LetterKey('E'))                                      \
  X(mLetterFKeyImage, 32, 38, LetterKey('F'))                                      \
  X(mLetterGKeyImage, 32, 38, LetterKey('G'))                                      \
  X(mLetterHKeyImage, 32, 38, LetterKey('H'))                                      \
  X(mLetterIKeyImage, 32, 38, LetterKey('I'))                                      \
  X(mLetterJKeyImage, 32, 38, LetterKey('J'))                                      \
  X(mLetterKKeyImage, 32, 38, LetterKey('K'))                                      \
  X(mLetterLKeyImage, 32, 38, LetterKey('L'))                                      \
  X(mLetterMKeyImage, 32, 38, LetterKey('M'))                                      \
  X(mLetterNKeyImage, 32, 38, LetterKey('N'))                                      \
  X(mLetterOKeyImage, 32, 38, LetterKey('O'))                                      \
  X(mLetterPKeyImage, 32, 38, LetterKey('P'))                                      \
  X(mLetterQKeyImage, 32, 38, LetterKey('Q'))                                      \
  X(mLetterRKeyImage, 32, 38, LetterKey('R'))                                      \
  X(mLetterSKeyImage, 32, 38, LetterKey('S'))                                      \
  X(mLetterTKeyImage, 32, 38, LetterKey('T'))                                      \
  X(mLetterUKeyImage, 32, 38, LetterKey('U'))                                      \
  X(mLetterVKeyImage, 32, 38, LetterKey('V'))                                      \
  X(mLetterWKeyImage, 32, 38, LetterKey('W'))                                      \
  X(mLetterXKeyImage, 32, 38, LetterKey('X'))                                      \
  X(mLetterYKeyImage, 32, 38, LetterKey('Y'))                                      \
  X(mLetterZKeyImage, 32, 38, LetterKey('Z'))                                      \
  /* Arrows. */                                                                    \
  X(mUpKeyImage, 32, 38, ArrowKey(ArrowUp))                                        \
  X(mDownKeyImage, 32, 38, ArrowKey(ArrowDown))                                    \
  X(mLeftKeyImage, 32, 38, ArrowKey(ArrowLeft))                                    \
  X(mRightKeyImage, 32, 38, ArrowKey(ArrowRight))                                  \
  /* Editing and modifier keys. */                                                 \
  X(mBackspaceKeyImage, 32, 38, BackspaceKey(0))                                   \
  X(mBackspacePieceImage, 32, 38, BackspaceKey(kOpenLeft | kOpenRight))            \
  X(mEnterKeyImage, 32, 38, WordKey("ENT", 2, 5, 26, kNormalLook))                 \
  X(mEnterLeftHalfImage, 32, 38, EnterHalf(false))                                 \
  X(mEnterRightHalfImage, 32, 38, EnterHalf(true))                                 \
  X(mEscKeyImage, 32, 38, WordKey("ESC", 2, 5, 26, kNormalLook))                   \
  X(mCapsLockKeyImage, 32, 38, WordKey("CAP", 2, 5, 26, kNormalLook))              \
  X(mCapsLockOnKeyImage, 32, 38, WordKey("CAP", 2, 5, 26, kInvertedLook))          \
  /* Digits with their shifted symbols, then the digits alone. */                  \
  X(mShiftedDigit1KeyImage, 32, 38, ShiftedDigitKey('!', '1'))                     \
  X(mShiftedDigit2KeyImage, 32, 38, ShiftedDigitKey('@', '2'))                     \
  X(mShiftedDigit3KeyImage, 32, 38, ShiftedDigitKey('#', '3'))                     \
  X(mShiftedDigit4KeyImage, 32, 38, ShiftedDigitKey('$', '4'))                     \
  X(mShiftedDigit5KeyImage, 32, 38, ShiftedDigitKey('%', '5'))                     \
  X(mShiftedDigit6KeyImage, 32, 38, ShiftedDigitKey('^', '6'))                     \
  X(mShiftedDigit7KeyImage, 32, 38, ShiftedDigitKey('&', '7'))                     \
  X(mShiftedDigit8KeyImage, 32, 38, ShiftedDigitKey('*', '8'))                     \
  X(mShiftedDigit9KeyImage, 32, 38, ShiftedDigitKey('(', '9'))                     \
  X(mShiftedDigit0KeyImage, 32, 38, ShiftedDigitKey(')', '0'))                     \
  X(mDigit1KeyImage, 32, 38, DigitKey('1'))                                        \
  X(mDigit2KeyImage, 32, 38, DigitKey('2'))                                        \
  X(mDigit3KeyImage, 32, 38, DigitKey('3'))                                        \
  X(mDigit4KeyImage, 32, 38, DigitKey('4'))                                        \
  X(mDigit5KeyImage, 32, 38, DigitKey('5'))                                        \
  X(mDigit6KeyImage, 32, 38, DigitKey('6'))                                        \
  X(mDigit7KeyImage, 32, 38, DigitKey('7'))                                        \
  X(mDigit8KeyImage, 32, 38, DigitKey('8'))                                        \
  X(mDigit9KeyImage, 32, 38, DigitKey('9'))                                        \
  X(mDigit0KeyImage, 32, 38, DigitKey('0'))                                        \
  /* Function keys; F4 is stored 37 rows high. */                                  \
  X(mF1KeyImage, 32, 38, FunctionKey("F1"))                                        \
  X(mF2KeyImage, 32, 38, FunctionKey("F2"))                                        \
  X(mF3KeyImage, 32, 38, FunctionKey("F3"))                                        \
  X(mF4KeyImage, 32, 37, FunctionKey<37>("F4"))                                    \
  X(mF5KeyImage, 32, 38, FunctionKey("F5"))                                        \
  X(mF6KeyImage, 32, 38, FunctionKey("F6"))                                        \
  X(mF7KeyImage, 32, 38, FunctionKey("F7"))                                        \
  X(mF8KeyImage, 32, 38, FunctionKey("F8"))                                        \
  X(mF9KeyImage, 32, 38, FunctionKey("F9"))                                        \
  X(mF10KeyImage, 32, 38, FunctionKey("F10"))                                      \
  X(mF11KeyImage, 32, 38, FunctionKey("F11"))                                      \
  X(mF12KeyImage, 32, 38, FunctionKey("F12"))                                      \
  /* Symbol pairs and the keypad point. */                                         \
  X(mMinusKeyImage, 32, 38, SymbolPairKey('_', '-'))                               \
  X(mEqualsKeyImage, 32, 38, SymbolPairKey('+', '='))                              \
  X(mLeftBracketKeyImage, 32, 38, SymbolPairKey('{', '['))                         \
  X(mRightBracketKeyImage, 32, 38, SymbolPairKey('}', ']'))                        \
  X(mSemicolonKeyImage, 32, 38, SymbolPairKey(':', ';'))                           \
  X(mQuoteKeyImage, 32, 38, SymbolPairKey('"', '\''))                              \
  X(mCommaKeyImage, 32, 38, SymbolPairKey('<', ','))                               \
  X(mPeriodKeyImage, 32, 38, SymbolPairKey('>', '.'))                              \
  X(mPadPeriodKeyImage, 32, 38, PadPeriodKey())                                    \
  X(mSlashKeyImage, 32, 38, SymbolPairKey('?', '/'))                               \
  X(mGraveKeyImage, 32, 38, SymbolPairKey('~', '`'))                               \
  X(mBackslashKeyImage, 32, 38, SymbolPairKey('|', '\\'))                          \
  /* Modifiers and their latched looks; Shift and Ctrl are stored 39 rows high. */ \
  X(mShiftKeyImage, 32, 39, WordKey<39>("Shift", 1, 5, 26, kNormalLook))           \
  X(mShiftLatchedKeyImage, 32, 39, WordKey<39>("Shift", 1, 5, 26, kInvertedLook))  \
  X(mCtrlKeyImage, 32, 39, WordKey<39>("Ctrl", 1, 7, 24, kNormalLook))             \
  X(mCtrlLatchedKeyImage, 32, 39, WordKey<39>("Ctrl", 1, 7, 24, kInvertedLook))    \
  X(mAltKeyImage, 32, 38, WordKey("Alt", 1, 7, 24, kNormalLook))                   \
  X(mAltLatchedKeyImage, 32, 38, WordKey("Alt", 1, 7, 24, kInvertedLook))          \
  /* Keypad operators. */                                                          \
  X(mPadPlusKeyImage, 32, 38, PadSymbolKey('+'))                                   \
  X(mPadMinusKeyImage, 32, 38, PadSymbolKey('-'))                                  \
  X(mPadMultiplyKeyImage, 32, 38, PadSymbolKey('*'))                               \
  X(mPadDivideKeyImage, 32, 38, PadSymbolKey('/'))                                 \
  /* Pieces of multi-cell keys, page keys, layout toggles and the blank key. */    \
  X(mKeyPieceLeftImage, 32, 38, PlainKey(kOpenRight))                              \
  X(mKeyPieceMiddleImage, 32, 38, PlainKey(kOpenLeft | kOpenRight))                \
  X(mKeyPieceRightImage, 32, 38, PlainKey(kOpenLeft))                              \
  X(mPageDownKeyImage, 32, 38, PageKey("Dn"))                                      \
  X(mPageUpKeyImage, 32, 38, PageKey("Up"))                                        \
  X(mNumbersToggleKeyImage, 32, 38, TextKey(mThinFont, "123", 2, 7, 25, 12))       \
  X(mLettersToggleKeyImage, 32, 38, TextKey(mThinFont, "abc", 3, 5, 25, 13))       \
  X(mBlankKeyImage, 32, 38, PlainKey(0))
